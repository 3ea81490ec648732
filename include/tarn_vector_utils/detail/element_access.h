// SPDX-License-Identifier: MIT
// tarn_vector_utils: the bodies of the element accessors, v[i], m[i] and
// m[{a, b}], declared in tarn_vector_utils.h, which includes this file; not
// meant to be included on its own. Kept inline so that an index known in
// range costs no call; the thrower of an index out of range is out of line.
#ifndef TARN_VECTOR_UTILS_DETAIL_ELEMENT_ACCESS_H
#define TARN_VECTOR_UTILS_DETAIL_ELEMENT_ACCESS_H

#if !defined(TARN_VECTOR_UTILS_H)
#error "include <tarn_vector_utils.h>, not this file"
#endif

namespace tarn {

inline float& vec2::operator[](unsigned long const& i) {
    if (i > 1) detail::throwVec2Index();
    return i == 0 ? x : y;
}

inline float const& vec2::operator[](unsigned long const& i) const {
    if (i > 1) detail::throwVec2Index();
    return i == 0 ? x : y;
}

inline float& vec3::operator[](unsigned long const& i) {
    if (i > 2) detail::throwVec3Index();
    return i == 0 ? x : i == 1 ? y : z;
}

inline float const& vec3::operator[](unsigned long const& i) const {
    if (i > 2) detail::throwVec3Index();
    return i == 0 ? x : i == 1 ? y : z;
}

inline float& vec4::operator[](unsigned long const& i) {
    if (i > 3) detail::throwVec4Index();
    return i == 0 ? x : i == 1 ? y : i == 2 ? z : w;
}

inline float const& vec4::operator[](unsigned long const& i) const {
    if (i > 3) detail::throwVec4Index();
    return i == 0 ? x : i == 1 ? y : i == 2 ? z : w;
}

inline float& mat4::operator[](unsigned long const& i) {
    if (i > 15) detail::throwMat4Index();
    return data[i];
}

inline float const& mat4::operator[](unsigned long const& i) const {
    if (i > 15) detail::throwMat4Index();
    return data[i];
}

inline float& mat4::operator[](std::pair<unsigned long, unsigned long> const& p) {
    if (p.first > 3 || p.second > 3) detail::throwMat4Pair();
    return data[4 * p.first + p.second];
}

inline float const& mat4::operator[](std::pair<unsigned long, unsigned long> const& p) const {
    if (p.first > 3 || p.second > 3) detail::throwMat4Pair();
    return data[4 * p.first + p.second];
}

inline float& mat3::operator[](unsigned long const& i) {
    if (i > 8) detail::throwMat3Index();
    return data[i];
}

inline float const& mat3::operator[](unsigned long const& i) const {
    if (i > 8) detail::throwMat3Index();
    return data[i];
}

inline float& mat3::operator[](std::pair<unsigned long, unsigned long> const& p) {
    if (p.first > 2 || p.second > 2) detail::throwMat3Pair();
    return data[3 * p.first + p.second];
}

inline float const& mat3::operator[](std::pair<unsigned long, unsigned long> const& p) const {
    if (p.first > 2 || p.second > 2) detail::throwMat3Pair();
    return data[3 * p.first + p.second];
}

}  // namespace tarn

#endif  // TARN_VECTOR_UTILS_DETAIL_ELEMENT_ACCESS_H
