// Sets (or clears) one variable of the settings table for a test's scope and puts the value
// it had back afterwards. Tests that use it run on one thread.
#pragma once

#include "platform/base/Settings.h"

#include <cstdlib>
#include <optional>
#include <string>

class ScopedSetting {
public:
    // value nullopt clears the variable.
    ScopedSetting(vinq::base::Setting setting, std::optional<std::string> value)
        : m_name(vinq::base::SettingRowOf(setting).name)
        , m_previous(vinq::base::ReadSetting(setting))
    {
        Apply(value);
    }
    ~ScopedSetting() { Apply(m_previous); }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    void Apply(const std::optional<std::string>& value) const
    {
        if (value)
            setenv(m_name, value->c_str(), 1);
        else
            unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_previous;
};
