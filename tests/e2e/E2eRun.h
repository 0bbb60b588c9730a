// The run of the end-to-end tests: four automatic vinq clients against the stand-in server, as
// the run command starts them but headless and on a scaled clock. The hall starts them, each
// in a program folder of its own, and the server deals from a fixed seed and writes its hand
// journal. On a failure the run's folder (journal, logs, pictures) is kept below the scratch
// root and its place printed.
#pragma once

#include "tests/support/HallRun.h"

#include <filesystem>
#include <string>
#include <vector>

// Every turn is the automatic play's two seconds: ten times faster, a hand takes about twenty
// seconds, and the clients' five-second request time-out is still half a second of the real
// clock, far above a loopback round trip.
constexpr int kE2eSpeed = 10;
constexpr uint64_t kE2eSeed = 5;

std::string ReadWholeFile(const std::filesystem::path& path);
// The seconds from the client log's line at offset from to its later line at offset to, by the
// lines' times ("YYYY/MM/DD  HH:MM:SS  ..."), across midnight too; -1 when one has no time.
int SecondsBetween(const std::string& log, size_t from, size_t to);

// The fixture's name is the ctest names' first half.
class e2e : public HallRun {
protected:
    void SetUp() override;
    void TearDown() override;

    // The hall starts the four automatic clients, which leave through the quit button after
    // hands hands; the server runs with the journal, the seed and the behaviour file's text
    // when there is one.
    void StartClients(int hands, const std::string& behaviour = "");

    std::string Journal() const { return m_folder / "journal"; }
    std::string Shots(int i) const { return m_clientFolders[i] / "shots"; }
    // Every log of the client's program folder.
    std::string ClientLogs(int i) const;
    bool HallEnded() const;

    ScratchFolder m_clientFolders[4];

private:
    // The journals, logs and pictures of a failed run, below the scratch root.
    void KeepRunFolder() const;

    std::string m_sections;
};
