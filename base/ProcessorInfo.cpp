/*
 * Formats processor facts, read from this computer or handed in, as four lines of text. The facts
 * are copied at construction, and AsString puts them together with the two helpers below.
 */
#include "base/ProcessorInfo.h"

namespace {

const QString kQuebraLinha = QStringLiteral("\r\n");

QString architectureText(qz::os::ProcessorArchitecture a) {
    switch (a) {
    case qz::os::ProcessorArchitecture::Intel:
        return QStringLiteral("Intel Processor Architecture");
    case qz::os::ProcessorArchitecture::Mips:
        return QStringLiteral("MIPS Processor Architecture");
    case qz::os::ProcessorArchitecture::Alpha:
        return QStringLiteral("DEC ALPHA Processor Architecture");
    case qz::os::ProcessorArchitecture::Ppc:
        return QStringLiteral("PPC Processor Architecture");
    case qz::os::ProcessorArchitecture::Unknown:
        return QStringLiteral("Unknown Processor Architecture");
    case qz::os::ProcessorArchitecture::Other:
        // Leaves the switch for the empty text below, so the count line then ends in a blank.
        break;
    }
    return {};
}

// Pads with zeros to eight digits before raising the case: 0x6a9 becomes "000006A9".
QString hex8(std::uint32_t v) {
    return QStringLiteral("%1").arg(v, 8, 16, QChar(u'0')).toUpper();
}

} // namespace

TProcessorInfo::TProcessorInfo() : TProcessorInfo(qz::os::processorFacts()) {}

TProcessorInfo::TProcessorInfo(const qz::os::ProcessorFacts &facts) : m_facts(facts) {}

QString TProcessorInfo::AsString() const {
    QString cpuid = QStringLiteral("Sem CPUID");
    // The registers are optional and may be dereferenced only after this test; without them the
    // second line stays "Sem CPUID".
    if (m_facts.leaf1) {
        const auto &r = *m_facts.leaf1;
        cpuid = QStringLiteral("CPUID: ") + hex8(r[0]) + u'-' + hex8(r[1]) + u'-' + hex8(r[2]) + u'-' +
                hex8(r[3]);
    }
    // No line break follows the last line, so a caller that appends more text must add its own.
    return QStringLiteral("Processador: ") + m_facts.vendor + kQuebraLinha + cpuid + kQuebraLinha +
           QString::number(m_facts.count) + u' ' + architectureText(m_facts.architecture) + kQuebraLinha +
           QStringLiteral("Type: %1 Model: %2 Stepping: %3 Level: %4")
               .arg(m_facts.type)
               .arg(m_facts.model)
               .arg(m_facts.stepping)
               .arg(m_facts.level);
}
