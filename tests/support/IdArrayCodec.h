#pragma once
// Whole record-ID arrays for the tests: what a check tree sends the report database, built from a list
// of IDs and read back, in the one element format of platform/base/IdArray.h.
//   EncodeIdArray({5, 258}) == "\x00\x00\x00\x05\x00\x00\x01\x02"
#include "platform/base/IdArray.h"

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <span>
#include <vector>

QByteArray EncodeIdArray(std::span<const std::int32_t> Ids);
// The IDs of an array; a trailing part shorter than 4 bytes is ignored.
std::vector<std::int32_t> DecodeIdArray(QByteArrayView Array);
