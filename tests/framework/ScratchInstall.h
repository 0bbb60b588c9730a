// A scratch installation for one test: the program's directory and the platform's root in
// fresh folders, with the platform INI naming the platform's program below the root.
#pragma once

#include "net/HallEnvelope.h"
#include "platform/base/Paths.h"
#include "platform/base/Profile.h"
#include "tests/support/ScratchFolder.h"

#include <cstdlib>
#include <string>
#include <vector>

class ScratchInstall {
public:
    ScratchInstall() : m_previousProgram(PlatformProgramDirectory())
    {
        PlatformSetProgramDirectory(m_program.Path());
        PlatformSetPlatformRoot(m_windows.Path());
        char system[MAX_PATH] = {};
        GetSystemDirectory(system, sizeof system);
        m_platformIni = std::string(system) + "\\pulk.ini";
        WritePrivateProfileString("SYSTEM", "ExePath", (PlatformRoot() + "Zorvu.exe").c_str(), m_platformIni.c_str());
    }
    ~ScratchInstall()
    {
        PlatformSetProgramDirectory(m_previousProgram);
        PlatformSetPlatformRoot("");
    }
    ScratchInstall(const ScratchInstall&) = delete;
    ScratchInstall& operator=(const ScratchInstall&) = delete;

    const ScratchFolder& Program() const { return m_program; }
    // The platform's folder on disk.
    const ScratchFolder& Platform() const { return m_platform; }
    // Windows forms, ending in a backslash.
    std::string ProgramDir() const { return PlatformWindowsPath(m_program.Path()) + "\\"; }
    std::string PlatformRoot() const { return PlatformWindowsPath(m_platform.Path()) + "\\"; }
    const std::string& PlatformIni() const { return m_platformIni; }
    // The advert whitelist file, one enciphered record per host.
    void WriteWhitelist(const std::vector<std::string>& hosts) const
    {
        std::string bytes;
        for (const std::string& host : hosts) {
            BYTE record[vinq::net::kWhitelistRecordSize];
            if (!vinq::net::EncodeWhitelistRecord(host, record))
                std::abort(); // a host too long for a record is a fault of the test
            bytes.append(reinterpret_cast<const char*>(record), sizeof record);
        }
        m_platform.Write("Share/advert/domain.dat", bytes);
    }

private:
    // The run's own program folder comes back afterwards.
    std::string m_previousProgram;
    ScratchFolder m_program;
    ScratchFolder m_windows;
    ScratchFolder m_platform;
    std::string m_platformIni;
};
