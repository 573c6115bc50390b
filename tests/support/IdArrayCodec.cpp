/*
 * IDs are converted to and from whole arrays of fixed-size elements. The byte layout of each
 * element is left to StoreIdArrayElement and LoadIdArrayElement.
 */
#include "tests/support/IdArrayCodec.h"

QByteArray EncodeIdArray(std::span<const std::int32_t> Ids) {
  QByteArray bytes(static_cast<qsizetype>(Ids.size()) * IdArrayElementSize, Qt::Uninitialized);
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < Ids.size(); ++i) StoreIdArrayElement(Ids[i], out + i * IdArrayElementSize);
  return bytes;
}

std::vector<std::int32_t> DecodeIdArray(QByteArrayView Array) {
  std::vector<std::int32_t> ids;
  ids.reserve(static_cast<std::size_t>(Array.size() / IdArrayElementSize));
  const auto* in = reinterpret_cast<const unsigned char*>(Array.data());
  // The loop stops when less than a whole element remains. For example, 10 bytes give two IDs and
  // the last 2 bytes are dropped.
  for (qsizetype i = 0; i + IdArrayElementSize <= Array.size(); i += IdArrayElementSize)
    ids.push_back(LoadIdArrayElement(in + i));
  return ids;
}
