// SPDX-License-Identifier: MIT
// The A/B benchmark: this library's cases twice in one binary, once linked
// against the library under test ("tarn") and once against an older build
// of it whose symbols were renamed from tarn:: to tarO:: ("tarn old"), timed
// in the paired runner's alternating blocks. The old side's benchmark code
// is the same source compiled against the old header, in namespace benchO
// (see ab.sh), so both sides run the same loops over the same inputs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Both sides' Case types: benchO's first, then the runner's own.
#define bench benchO
#include "bench_common.h"
#undef bench
#undef TARN_BENCH_COMMON_H
#include "bench_common.h"

namespace {

// The cases of this library (its columns "tarn", "tarn inline", ...), in the
// order the benchmark registers them.
template <class C, class R>
std::vector<C> tarnCases(R const& registrars) {
    std::vector<C> all, mine;
    for (auto reg : registrars) reg(all);
    for (C const& c : all)
        if (c.lib.compare(0, 4, "tarn") == 0) mine.push_back(c);
    return mine;
}

}  // namespace

int main(int argc, char** argv) {
    using NewCase = bench::Case;
    using OldCase = benchO::Case;
    void (*const newRegs[])(std::vector<NewCase>&) = {
        bench::registerTarn, bench::registerTrig, bench::registerQuat,
        bench::registerCrSinCos, bench::registerCrExpLog, bench::registerCrAtan};
    void (*const oldRegs[])(std::vector<OldCase>&) = {
        benchO::registerTarn, benchO::registerTrig, benchO::registerQuat,
        benchO::registerCrSinCos, benchO::registerCrExpLog, benchO::registerCrAtan};
    std::vector<NewCase> const fresh = tarnCases<NewCase>(newRegs);
    std::vector<OldCase> const old = tarnCases<OldCase>(oldRegs);

    // Rows both sides have, the new column beside the old one. benchO::Block
    // is bench::Block compiled under another namespace name: the same class,
    // so the runner's Block is passed to the old loops as it is.
    std::vector<NewCase> cases;
    for (NewCase const& n : fresh)
        for (OldCase const& o : old)
            if (o.op == n.op && o.lib == n.lib) {
                cases.push_back(n);
                cases.push_back(NewCase{o.op, o.lib + " old", o.fn, reinterpret_cast<void (*)(bench::Block&)>(o.block),
                                        o.batch});
            }
    for (int k = 1; k < argc; ++k)
        if (std::strcmp(argv[k], "--list") == 0) {
            for (NewCase const& c : cases) std::printf("%s\t%s\n", c.op.c_str(), c.lib.c_str());
            return 0;
        }
    return bench::runPaired(cases, argc, argv);
}
