/*
 * Gathers the processor's facts from two sources: Qt gives the thread count and architecture name,
 * and on x86 builds the CPUID instruction gives the vendor, family, model and stepping. Leaf 0 is
 * asked first because it also tells whether leaf 1 exists. Where CPUID gives nothing, those fields
 * keep their defaults.
 */
#include "platform/os/Processor.h"

#include <QSysInfo>
#include <QThread>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace qz::os {

namespace {

ProcessorArchitecture architectureOf(const QString &arch) {
    if (arch == QLatin1String("x86_64") || arch == QLatin1String("i386")) return ProcessorArchitecture::Intel;
    if (arch.startsWith(QLatin1String("mips"))) return ProcessorArchitecture::Mips;
    if (arch.startsWith(QLatin1String("alpha"))) return ProcessorArchitecture::Alpha;
    if (arch.startsWith(QLatin1String("power"))) return ProcessorArchitecture::Ppc;
    if (arch.isEmpty() || arch == QLatin1String("unknown")) return ProcessorArchitecture::Unknown;
    return ProcessorArchitecture::Other;
}

} // namespace

ProcessorFacts processorFacts() {
    ProcessorFacts f;
    f.count = QThread::idealThreadCount();
    const QString arch = QSysInfo::currentCpuArchitecture();
    f.architecture = architectureOf(arch);
#if defined(__x86_64__) || defined(__i386__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid(0, &a, &b, &c, &d)) {
        char vendor[12];
        for (int i = 0; i < 4; ++i) {
            // The vendor text lies in EBX, EDX, ECX in that order, lowest byte first.
            vendor[i] = char((b >> (8 * i)) & 0xFF);
            vendor[4 + i] = char((d >> (8 * i)) & 0xFF);
            vendor[8 + i] = char((c >> (8 * i)) & 0xFF);
        }
        f.vendor = QString::fromLatin1(vendor, 12);
        // Here a still holds leaf 0's highest supported leaf; the call then overwrites all four
        // registers.
        if (a >= 1 && __get_cpuid(1, &a, &b, &c, &d)) {
            f.leaf1 = std::array<std::uint32_t, 4>{a, b, c, d};
            const int family = int((a >> 8) & 0xF);
            const int model = int((a >> 4) & 0xF);
            f.stepping = int(a & 0xF);
            f.level = family == 0xF ? family + int((a >> 20) & 0xFF) : family;
            // EAX 0x000906EA has family 6, model 14 and extended model 9, giving model 14 + (9 <<
            // 4) = 158 and stepping 10.
            f.model = family == 0x6 || family == 0xF ? model + (int((a >> 16) & 0xF) << 4) : model;
        }
    }
    f.type = arch == QLatin1String("x86_64") ? 8664 : 586;
#endif
    return f;
}

} // namespace qz::os
