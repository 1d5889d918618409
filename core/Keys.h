// The two 56-byte keys of the system: the map-data key (map-set files,
// detail-settings files, map blocks sent to receivers) and the mission key
// (mission-data files, mission records). They are configuration, set by the
// installation as REG_BINARY values "MapData" and "Mission" under
// HKEY_LOCAL_MACHINE\Software\Halcyra\GPS\Quendel\Keys.
//
// A caller that cannot get its key must not read or write anything enciphered
// with it: it reports or throws the missing-key message instead. Keys are
// never shown, logged or written anywhere; wipe copies with SecureZeroMemory.
#pragma once

#include "core/QuendelError.h"

constexpr int KeyLength = 56;

// The numbered message for a missing or damaged key, to throw (as model and
// file code throw their messages) or to pass to ReportError. It takes no
// arguments.
constexpr QuendelErrorLst MissingKeyError = QuendelError::MissingKey;

// Fill key with the key and return true; false (key zero-filled) when the
// value is missing, not binary or not exactly 56 bytes long.
bool GetMapDataKey(unsigned char key[KeyLength]);
bool GetMissionKey(unsigned char key[KeyLength]);
// Whether the map-data key is there and whole; the copy read is wiped.
bool HasMapDataKey();

// Where the keys live; tests write their own keys there.
extern const wchar_t* const KeysRegistryPath;
extern const wchar_t* const MapDataKeyValueName;
extern const wchar_t* const MissionKeyValueName;
