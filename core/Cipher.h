// Blowfish in ECB mode with a chosen number of rounds (16 for files, 8 for
// the receiver link). Each 8-byte block's halves are little-endian 32-bit
// words; the last block is zero-padded.
#pragma once

#include <cstdint>

class Cipher {
public:
    // Rounds accepted by the block operations.
    static constexpr int MaxRounds = 16;

    Cipher();
    virtual ~Cipher();

    Cipher(const Cipher&) = delete;
    Cipher& operator=(const Cipher&) = delete;

    // Builds the tables from the key (bytes used cyclically). A null key,
    // a length below 1 or failed allocation leaves the cipher without
    // tables; failed allocation also shows the memory message.
    void SetKey(const unsigned char* key, int keyLength);

    // True once SetKey has built the tables.
    bool IsKeyed() const { return m_P != nullptr; }

    // length rounded up to a multiple of 8.
    static unsigned GetPaddedLength(unsigned length);

    // Enciphers length bytes into destination (which may be source) and
    // zero-pads the last block; destination needs GetPaddedLength(length)
    // bytes. Returns the padded length, or 0 without touching anything when
    // the cipher has no key or rounds is not 1 to 16.
    unsigned Encrypt(const void* source, void* destination, unsigned length, int rounds);

    // Deciphers every whole 8-byte block of length bytes into destination
    // (which may be source); no padding is removed. A trailing partial
    // block is copied unchanged. Does nothing without a key or with rounds
    // not 1 to 16.
    void Decrypt(const void* source, void* destination, unsigned length, int rounds);

    void EncryptBlock(uint32_t& left, uint32_t& right, int rounds) const;
    void DecryptBlock(uint32_t& left, uint32_t& right, int rounds) const;

private:
    void FreeTables();
    bool CanRun(int rounds) const;

    uint32_t* m_P;  // P-array, 18 words
    uint32_t* m_S;  // the four S-boxes, 4 x 256 words
};
