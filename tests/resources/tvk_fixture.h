// A small well-formed resource file and ways to damage it in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/resource_file.h"

namespace tvktest {

// Entry 0: string 2 "Hi"; entry 1: indexed 4x3 bitmap 5004 with a 3-entry
// palette; entry 2: RGB565 2x2 bitmap 5014.
std::vector<std::uint8_t> smallFile();

host::ResourceBitmap indexedBitmap(std::uint16_t id, int width, int height, int paletteCount);
host::ResourceBitmap rgbBitmap(std::uint16_t id, int width, int height);

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value);
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value);
std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at);

// Where directory entry `index` and its payload start.
std::size_t entryAt(std::size_t index);
std::size_t payloadAt(const std::vector<std::uint8_t>& bytes, std::size_t index);

}  // namespace tvktest
