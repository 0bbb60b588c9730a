#include "platform/base/Settings.h"

#include <cstdlib>
#include <iterator>

namespace vinq::base {

namespace {

constexpr bool RowsInOrder()
{
    for (size_t i = 0; i < std::size(kSettings); ++i)
        if (static_cast<size_t>(kSettings[i].setting) != i)
            return false;
    return true;
}
static_assert(RowsInOrder(), "kSettings is indexed by Setting");

} // namespace

std::optional<std::string> ReadSetting(Setting setting)
{
    const char* value = std::getenv(SettingRowOf(setting).name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string SettingOr(Setting setting, std::string_view fallback)
{
    std::optional<std::string> value = ReadSetting(setting);
    return value && !value->empty() ? *value : std::string(fallback);
}

} // namespace vinq::base
