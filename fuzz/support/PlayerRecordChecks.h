// What the harnesses that let server bodies write the player records check after each input:
// every seat's and looker's texts still end inside their fields.
#pragma once

#include "framework/GameRecords.h"
#include "fuzz/support/FuzzScratch.h"

#include <cstring>

namespace vinq::fuzz {

// App exposes its seat and looker records.
template <class App> void RequireTerminatedRecords(const App& app)
{
    for (const PlayerRecord* records : { app.m_seats, app.m_lookers }) {
        int count = records == app.m_seats ? MAX_SEATS : MAX_LOOKERS;
        for (int i = 0; i < count; ++i) {
            Require(std::memchr(records[i].szName, 0, sizeof records[i].szName) != nullptr);
            Require(std::memchr(records[i].szNickName, 0, sizeof records[i].szNickName) != nullptr);
            Require(std::memchr(records[i].szLevelName, 0, sizeof records[i].szLevelName) != nullptr);
        }
    }
}

} // namespace vinq::fuzz
