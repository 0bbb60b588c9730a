// A fresh folder for one test under VINQ_TEST_TMP (or /tmp), removed with everything in it.
#pragma once

#include "platform/base/Settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

class ScratchFolder {
public:
    ScratchFolder()
    {
        std::filesystem::path root = vinq::base::SettingOr(vinq::base::Setting::TestTmp, "/tmp");
        std::filesystem::create_directories(root);
        std::string pattern = (root / "base-XXXXXX").string();
        // Never let a test write below "/": it stops here and says why (a full disk, as a rule),
        // as a failure of the test rather than a silent abort of its program.
        if (!mkdtemp(pattern.data()))
            throw std::filesystem::filesystem_error(
                "no scratch folder", root, std::error_code(errno, std::generic_category()));
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // A disk path below the folder (UTF-8 names, '/' separators).
    std::string operator/(std::string_view relative) const { return m_path + "/" + std::string(relative); }

    void Write(std::string_view relative, std::string_view bytes) const
    {
        std::filesystem::path file = *this / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    std::string Read(std::string_view relative) const
    {
        std::ifstream in(*this / relative, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};

// UTF-8 text of a u8 literal (narrow literals are GBK in this build).
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }
