// SPDX-License-Identifier: MIT
// The operations the inline forms are checked on, as one list that both sides
// of the check expand: inline_side.cpp with the inline forms on, library.cpp
// without them (so there every call goes to the library). Each side defines
// the helpers the bodies use before expanding the list, in a namespace of its
// own: the two sides' functions must stay distinct.
//
//   X(name, floats in, floats out, body)
//
// The body reads its operands with V3(k), V4(k), M3(k), M4(k), Q(k) (a vec3,
// vec4, mat3, mat4 or quat starting at float k of the input, copied) and F(k) (one
// float), or refers to them where they lie with V4AT(k), M4AT(k) (with 21
// floats per input, successive inputs start at each alignment mod 16 bytes),
// and writes its result with PUT(value). Besides each form on its own, the list
// holds forms applied to one value twice (v - v, cross(v, v), v /= v.x: the
// compiler sees equal operands) and forms feeding each other (a * b + c,
// M * (N * v)), where fusing or regrouping across calls would show, and
// products with a matrix the compiler knows (kKnown4: ones and a column of
// zeros, which must still multiply, or 0 * inf would not give NaN; kKnownQ,
// the identity rotation, likewise).
#ifndef TARN_INLINE_TEST_OPERATIONS_H
#define TARN_INLINE_TEST_OPERATIONS_H

// diag(1, 1, 1, 0): its last column (and row) all zeros, in either mode.
constexpr tarn::mat4 kKnown4(1.0f, 1.0f, 1.0f, 0.0f);
constexpr tarn::quat kKnownQ;

#define TARN_INLINE_TEST_VECTOR_OPERATIONS(X, V, N, LAST)                           \
    X(V##_add, 2 * N, N, PUT(V(0) + V(N)))                                          \
    X(V##_sub, 2 * N, N, PUT(V(0) - V(N)))                                          \
    X(V##_mul, 2 * N, N, PUT(V(0) * V(N)))                                          \
    X(V##_add_float, N + 1, N, PUT(V(0) + F(N)))                                    \
    X(V##_sub_float, N + 1, N, PUT(V(0) - F(N)))                                    \
    X(V##_mul_float, N + 1, N, PUT(V(0) * F(N)))                                    \
    X(V##_div_float, N + 1, N, PUT(V(0) / F(N)))                                    \
    X(V##_add_assign, 2 * N, N, { auto a = V(0); a += V(N); PUT(a); })              \
    X(V##_sub_assign, 2 * N, N, { auto a = V(0); a -= V(N); PUT(a); })              \
    X(V##_mul_assign, 2 * N, N, { auto a = V(0); a *= V(N); PUT(a); })              \
    X(V##_add_assign_float, N + 1, N, { auto a = V(0); a += F(N); PUT(a); })        \
    X(V##_sub_assign_float, N + 1, N, { auto a = V(0); a -= F(N); PUT(a); })        \
    X(V##_mul_assign_float, N + 1, N, { auto a = V(0); a *= F(N); PUT(a); })        \
    X(V##_div_assign_float, N + 1, N, { auto a = V(0); a /= F(N); PUT(a); })        \
    X(V##_negate, N, N, PUT(-V(0)))                                                 \
    X(V##_float_mul, N + 1, N, PUT(F(0) * V(1)))                                    \
    X(V##_dot, 2 * N, 1, PUT(dot(V(0), V(N))))                                      \
    X(V##_norm, N, 1, PUT(norm(V(0))))                                              \
    X(V##_normalize, N, N, PUT(normalize(V(0))))                                    \
    X(V##_sub_self, N, N, { auto a = V(0); PUT(a - a); })                           \
    X(V##_mul_self, N, N, { auto a = V(0); PUT(a * a); })                           \
    X(V##_dot_self, N, 1, { auto a = V(0); PUT(dot(a, a)); })                       \
    X(V##_add_assign_self, N, N, { auto a = V(0); a += a; PUT(a); })                \
    X(V##_sub_assign_self, N, N, { auto a = V(0); a -= a; PUT(a); })                \
    X(V##_div_assign_own_x, N, N, { auto a = V(0); a /= a.x; PUT(a); })             \
    X(V##_sub_assign_own_last, N, N, { auto a = V(0); a -= a.LAST; PUT(a); })       \
    X(V##_mul_assign_own_x, N, N, { auto a = V(0); a *= a.x; PUT(a); })             \
    X(V##_mul_then_add, 3 * N, N, PUT(V(0) * V(N) + V(2 * N)))                      \
    X(V##_sub_then_mul_float, 2 * N + 1, N, PUT((V(0) - V(N)) * F(2 * N)))          \
    X(V##_dot_of_products, 4 * N, 1, PUT(dot(V(0) * V(N), V(2 * N) * V(3 * N))))    \
    X(V##_normalize_of_sum, 2 * N, N, PUT(normalize(V(0) + V(N))))

#define TARN_INLINE_TEST_OPERATIONS(X)                                              \
    TARN_INLINE_TEST_VECTOR_OPERATIONS(X, V3, 3, z)                                 \
    TARN_INLINE_TEST_VECTOR_OPERATIONS(X, V4, 4, w)                                 \
    X(V3_cross, 6, 3, PUT(cross(V3(0), V3(3))))                                     \
    X(V3_cross_self, 3, 3, { auto a = V3(0); PUT(cross(a, a)); })                   \
    X(V3_normalize_of_cross, 6, 3, PUT(normalize(cross(V3(0), V3(3)))))             \
    X(V3_cross_of_differences, 9, 3, PUT(cross(V3(0) - V3(3), V3(0) - V3(6))))      \
    X(M4_mul_V4, 20, 4, PUT(M4(0) * V4(16)))                                        \
    X(M4_mul_M4, 32, 16, PUT(M4(0) * M4(16)))                                       \
    X(M3_mul_V3, 12, 3, PUT(M3(0) * V3(9)))                                         \
    X(M3_mul_M3, 18, 9, PUT(M3(0) * M3(9)))                                         \
    X(M4_mul_self, 16, 16, { auto a = M4(0); PUT(a * a); })                         \
    X(M3_mul_self, 9, 9, { auto a = M3(0); PUT(a * a); })                           \
    X(M4_mul_M4_mul_V4, 36, 4, PUT(M4(0) * (M4(16) * V4(32))))                      \
    X(M4_mul_M4_mul_M4, 48, 16, PUT((M4(0) * M4(16)) * M4(32)))                     \
    X(M4_mul_V4_then_add, 24, 4, PUT(M4(0) * V4(16) + V4(20)))                      \
    X(M4_known_mul_V4, 4, 4, PUT(kKnown4 * V4(0)))                                  \
    X(M4_mul_V4_in_place, 21, 4, PUT(M4AT(1) * V4AT(17)))                           \
    X(M4_known_mul_M4, 16, 16, PUT(kKnown4 * M4(0)))                                \
    X(M4_mul_known, 16, 16, PUT(M4(0) * kKnown4))                                   \
    X(M3_mul_V3_then_add, 15, 3, PUT(M3(0) * V3(9) + V3(12)))                       \
    X(M3_mul_M3_mul_V3, 21, 3, PUT(M3(0) * (M3(9) * V3(18))))                       \
    X(Q_mul, 8, 4, PUT(Q(0) * Q(4)))                                                \
    X(Q_mul_self, 4, 4, { auto a = Q(0); PUT(a * a); })                             \
    X(Q_mul_mul, 12, 4, PUT((Q(0) * Q(4)) * Q(8)))                                  \
    X(Q_known_mul, 4, 4, PUT(kKnownQ * Q(0)))                                       \
    X(Q_rotate_V3, 7, 3, PUT(Q(0) * V3(4)))                                         \
    X(Q_rotate_free, 7, 3, PUT(tarn::rotate(Q(0), V3(4))))                          \
    X(Q_rotate_own_part, 4, 3, { auto a = Q(0); PUT(a * tarn::vec3(a.x, a.y, a.z)); }) \
    X(Q_known_rotate, 3, 3, PUT(kKnownQ * V3(0)))                                   \
    X(Q_rotate_of_product, 11, 3, PUT((Q(0) * Q(4)) * V3(8)))                       \
    X(Q_rotate_then_add, 10, 3, PUT(Q(0) * V3(4) + V3(7)))                          \
    X(Q_to_M4, 4, 16, PUT(tarn::toMat4(Q(0))))                                      \
    X(Q_to_M4_of_product, 8, 16, PUT(tarn::toMat4(Q(0) * Q(4))))                    \
    X(Q_to_M4_mul_V4, 8, 4, PUT(tarn::toMat4(Q(0)) * V4(4)))                         \
    TARN_INLINE_TEST_ONE_FLOAT_OPERATIONS(X)

// The operations of one float, the sine and cosine forms: besides the random
// inputs they run over a sweep of the grid of the usual range (main.cpp).
// Two forms of one value (whose steps the compiler could share), one form
// feeding another, and a known argument (which the compiler could fold).
#define TARN_INLINE_TEST_ONE_FLOAT_OPERATIONS(X)                                    \
    X(cr_sin, 1, 1, PUT(tarn::cr::sin(F(0))))                                       \
    X(cr_cos, 1, 1, PUT(tarn::cr::cos(F(0))))                                       \
    X(cr_sinCos, 1, 2, { float sc[2]; tarn::cr::sinCos(F(0), &sc[0], &sc[1]); PUT(sc); }) \
    X(cr_sin_plus_cos, 1, 1, PUT(tarn::cr::sin(F(0)) + tarn::cr::cos(F(0))))        \
    X(cr_sinCos_and_sin, 1, 3,                                                      \
      { float r[3]; tarn::cr::sinCos(F(0), &r[0], &r[1]); r[2] = tarn::cr::sin(F(0)); PUT(r); }) \
    X(cr_cos_of_sin, 1, 1, PUT(tarn::cr::cos(tarn::cr::sin(F(0)))))                 \
    X(cr_sinCos_known, 1, 2, { float sc[2]; tarn::cr::sinCos(2.0f, &sc[0], &sc[1]); PUT(sc); })

#endif  // TARN_INLINE_TEST_OPERATIONS_H
