// How 32-bit words travel on the link: most significant byte first, each byte's bits
// reversed. Bulk buffers hold each word in that form.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint8_t ReverseBits8(std::uint8_t value);

// Replaces bytes b0 b1 b2 b3 by R(b3) R(b2) R(b1) R(b0) in place; its own inverse.
void ToWireOrder(std::uint8_t* word);

// ToWireOrder over every whole word of a buffer (a trailing partial word is left).
void ToWireOrderBuffer(std::uint8_t* data, std::size_t size);

// The four link bytes of a word, and the word from four link bytes.
void WordToLinkBytes(std::uint32_t word, std::uint8_t out[4]);
std::uint32_t LinkBytesToWord(const std::uint8_t in[4]);
