// Writes 0x00RRGGBB pixels as an RGB PNG, for screenshots a person looks at; with alpha,
// 0xAARRGGBB pixels as an RGBA PNG (image fixtures with transparency).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool SavePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height, bool alpha = false);
