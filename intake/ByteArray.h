// The bytes of a variant that holds a one-dimensional byte array (directly
// or by reference), held open for reading while the object lives.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstddef>

class ByteArray
{
public:
    // Anything else, or an array without elements, gives (null, 0).
    explicit ByteArray(const VARIANT& data);
    ~ByteArray();
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    const BYTE* Data = nullptr;
    std::size_t Count = 0;

private:
    SAFEARRAY* m_Array = nullptr;
};
