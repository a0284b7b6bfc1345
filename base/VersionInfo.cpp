/*
 * Gathers the version strings of one program file and the facts about the system, processor and
 * network. The constructor makes the three fact objects and then calls LoadVersionInfo, which
 * fills the paths and the list that Valor and AsString read. Get keeps one such object for the
 * running program.
 */
#include "base/VersionInfo.h"

#include <exception>

#include <QDir>
#include <QFileInfo>

#include "platform/os/ProgramFile.h"
#include "platform/os/VersionBlock.h"

namespace {

// This order is also the order of the stored values and of the lines in AsString.
const QStringList Nomes = {
    QStringLiteral("CompanyName"),      QStringLiteral("FileDescription"), QStringLiteral("FileVersion"),
    QStringLiteral("InternalName"),     QStringLiteral("LegalCopyright"),  QStringLiteral("LegalTradeMarks"),
    QStringLiteral("OriginalFileName"), QStringLiteral("ProductName"),     QStringLiteral("ProductVersion"),
    QStringLiteral("Comments"),
};

} // namespace

TVersionInfo &TVersionInfo::Get() {
    // Built once, even when several threads make the first call together.
    static TVersionInfo info(qz::os::programFilePath());
    return info;
}

TVersionInfo::TVersionInfo(const QString &programFile)
    : m_programFile(programFile), m_windowsInfo(std::make_unique<TWindowsInfo>()),
      m_processorInfo(std::make_unique<TProcessorInfo>()), m_netWorkInfo(std::make_unique<TNetworkInfo>()) {
    LoadVersionInfo();
}

void TVersionInfo::LoadVersionInfo() {
    const QFileInfo file(m_programFile);
    m_exeName = file.absoluteFilePath();
    m_exePath = QDir::toNativeSeparators(file.absolutePath()) + QDir::separator();
    // Emptied first, so a repeated load does not list values twice and a failed one leaves none
    // from before. The paths above are set even without a version block.
    m_valores.clear();
    m_temInformacoes = false;
    try {
        const qz::os::VersionBlock block = qz::os::VersionBlock::read(m_programFile);
        // Records that the block was read, not that it held anything: when all strings are blank,
        // AsString gives an empty text and not the message.
        m_temInformacoes = true;
        for (const QString &nome : Nomes) {
            const QString valor = block.value(nome);
            if (!valor.trimmed().isEmpty()) m_valores.append({nome, valor});
        }
    } catch (const std::exception &) {
        // No block: AsString says so.
    }
}

QString TVersionInfo::Valor(const QString &name) const {
    for (const auto &[n, v] : m_valores)
        if (n.compare(name, Qt::CaseInsensitive) == 0) return v;
    // Reached for unknown names and for blank values alike, since blank ones are not stored.
    return {};
}

QString TVersionInfo::AsString() const {
    if (!m_temInformacoes) return QStringLiteral("Não há informações de versão disponíveis.");
    QString text;
    for (const auto &[n, v] : m_valores)
        text += n + QStringLiteral(" = ") + v + QStringLiteral("\r\n");
    return text;
}
