#include "net/HallEnvelope.h"

#include "net/AesCipher.h"
#include "net/DeploymentConfig.h"
#include "platform/base/Gbk.h"

#include <cstring>

namespace {

enum class Table { Hall, Whitelist };

bool KeyCipher(CAesCipher& cipher, Table table)
{
    const vinq::net::DeploymentConfig& config = vinq::net::TheDeploymentConfig();
    return cipher.SetKey(table == Table::Hall ? config.hallKey : config.whitelistKey, 128);
}

bool Encode(Table table, const BYTE* in, size_t length, BYTE* out, size_t outSize)
{
    CAesCipher cipher;
    return KeyCipher(cipher, table) && cipher.EncryptBlocks(in, length, out, outSize);
}

bool Decode(Table table, const BYTE* in, size_t length, BYTE* out)
{
    CAesCipher cipher;
    return KeyCipher(cipher, table) && cipher.DecryptBlocks(in, length, out);
}

} // namespace

BOOL EncodeHallData(int length, const BYTE* in, BYTE* out)
{
    if (length < 0)
        return FALSE;
    return Encode(Table::Hall, in, static_cast<size_t>(length), out, static_cast<size_t>(HallDataSize(length)));
}

BOOL DecodeHallData(int length, const BYTE* in, BYTE* out)
{
    return length >= 0 && Decode(Table::Hall, in, static_cast<size_t>(length), out);
}

namespace vinq::net {

std::vector<BYTE> SealHallData(const void* record, int length)
{
    std::vector<BYTE> sealed(static_cast<size_t>(HallDataSize(length)));
    if (!EncodeHallData(length, static_cast<const BYTE*>(record), sealed.data()))
        sealed.clear();
    return sealed;
}

bool EncodeWhitelistRecord(const std::string& host, BYTE out[kWhitelistRecordSize])
{
    BYTE plain[kWhitelistRecordSize] = {};
    GbkCopyField(reinterpret_cast<char*>(plain), sizeof plain, host.c_str());
    return Encode(Table::Whitelist, plain, sizeof plain, out, kWhitelistRecordSize);
}

std::string DecodeWhitelistRecord(const BYTE in[kWhitelistRecordSize])
{
    char plain[kWhitelistRecordSize] = {};
    if (!Decode(Table::Whitelist, in, kWhitelistRecordSize, reinterpret_cast<BYTE*>(plain)))
        return {};
    return std::string(plain, strnlen(plain, sizeof plain));
}

} // namespace vinq::net
