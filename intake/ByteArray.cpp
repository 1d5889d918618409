/*
 * Opens a variant's one-dimensional byte array, reached through at most one level of reference,
 * and keeps its data accessed from construction until destruction.
 */
#include "intake/ByteArray.h"

ByteArray::ByteArray(const VARIANT& data)
{
    const VARIANT* value = &data;
    if (value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal)
        value = value->pvarVal;
    SAFEARRAY* array = nullptr;
    if (value->vt == (VT_ARRAY | VT_UI1))
        array = value->parray;
    else if (value->vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && value->pparray)
        array = *value->pparray;
    LONG low = 0, high = -1;
    // Because high starts at -1, every rejected array leaves Data null and Count 0.
    if (!array || SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != 1 ||
        FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high)) || high < low)
        return;
    void* bytes = nullptr;
    if (FAILED(SafeArrayAccessData(array, &bytes)))
        return;
    m_Array = array;
    Data = static_cast<const BYTE*>(bytes);
    // Computed in long long; bounds 1 and 4 give 4.
    Count = static_cast<std::size_t>(static_cast<long long>(high) - low + 1);
}

ByteArray::~ByteArray()
{
    if (m_Array)
        SafeArrayUnaccessData(m_Array);
}
