// The cipher envelope of the hall link and of the advert whitelist's records: AES-128 in ECB
// over whole 16-byte blocks, keyed by the leading 16 bytes of the hall's, or the whitelist's,
// key table of the deployment configuration. n bytes become n bytes; a partial last block is
// padded with zeros into an output rounded up to the next block. Any thread (each call keys a
// cipher of its own).
#pragma once

#include "platform/base/WinTypes.h"

#include <string>
#include <vector>

// The envelope's size of a record of length bytes: whole blocks.
constexpr int HallDataSize(int length) { return (length + 15) / 16 * 16; }
// out holds HallDataSize(length) bytes. FALSE for a negative length.
BOOL EncodeHallData(int length, const BYTE* in, BYTE* out);
// Whole blocks only, length to length into out; FALSE for any other length.
BOOL DecodeHallData(int length, const BYTE* in, BYTE* out);

namespace vinq::net {

// A record padded with zeros to whole blocks and enciphered.
std::vector<BYTE> SealHallData(const void* record, int length);

// One host of the whitelist file: 64 enciphered bytes, a NUL-terminated text inside.
constexpr int kWhitelistRecordSize = 64;
// The host, cut to 63 bytes at a character boundary.
bool EncodeWhitelistRecord(const std::string& host, BYTE out[kWhitelistRecordSize]);
// The text of a record: up to its NUL, at most the record's 64 bytes.
std::string DecodeWhitelistRecord(const BYTE in[kWhitelistRecordSize]);

} // namespace vinq::net
