// A fresh folder for one test under VINQ_TEST_TMP (or /tmp), removed afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

// Creates a uniquely named folder on construction and deletes it with all its contents on
// destruction. Copying is disabled because two owners would both remove the same folder.
class Scratch {
public:
    Scratch()
    {
        const char* base = std::getenv("VINQ_TEST_TMP");
        std::filesystem::path root = base && *base ? base : "/tmp";
        std::filesystem::create_directories(root);
        std::string pattern = (root / "net-XXXXXX").string();
        // mkdtemp creates the folder and writes its name over the X characters in place, so it
        // needs the writable buffer of pattern.
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch()
    {
        std::error_code ignored;
        // The error_code overload reports a failure without throwing, which a destructor must not
        // do.
        std::filesystem::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& Path() const { return m_path; }
    std::string Read(const std::string& name) const
    {
        // A missing file reads as an empty string; Exists tells the two cases apart.
        std::ifstream in(m_path + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(m_path + "/" + name); }

private:
    std::string m_path;
};
