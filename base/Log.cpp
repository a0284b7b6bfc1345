/*
 * Turns log calls into fixed-column lines and either appends them to the current file or keeps
 * them in memory until one opens. Log and LogCustom pass the active check and the category filter
 * in logLocked, while ForceLog goes straight to writeOrKeep, which builds the line; writeNumbered
 * adds the counter and writes it. openFile also drains the kept lines through the filter of that
 * moment. One recursive mutex guards the state, and the private methods expect it to be held. The
 * folder must be set before a file is opened, as LoadConfig does before it activates the log.
 */
#include "base/Log.h"

#include <mutex>

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include "base/NomeComputador.h"
#include "base/VersionInfo.h"
#include "base/qzDebugLog.h"
#include "platform/core/DateTime.h"
#include "platform/core/SettingsFile.h"
#include "platform/os/ProgramFile.h"
#include "platform/os/SystemInfo.h"

namespace {

const QString Dots25(25, u'.');
constexpr int MaxCounter = 9999999;

// Recursive because public methods call one another with the lock held: LoadConfig, for one, calls
// SetActive and Log. A plain mutex would deadlock there.
std::recursive_mutex &logMutex() {
    static std::recursive_mutex m;
    return m;
}

int &lineCounter() {
    static int counter = 1;
    return counter;
}

QString threadTag() {
    if (IsMainThread()) return QStringLiteral("main.t");
    return QStringLiteral("%1").arg(qint64(::gettid()) % (qint64(1) << 20), 6, 10, QChar(u'0'));
}

QString now() {
    return qz::DateTime::now().format(QStringLiteral("hh:nn:ss.zzz"));
}

// Takes the parent of the debug log folder: /opt/app/logs gives /opt/app. This needs a path
// without a trailing separator, since absolutePath cuts at the last one.
QString programFolder() {
    return QFileInfo(DebugLogFolder()).absolutePath();
}

QString defaultPrefix() {
    QString name = QFileInfo(qz::os::programFilePath()).fileName();
    if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

// cleanPath drops a trailing separator except at the root, so the test leaves exactly one and
// openFile can append the file name directly.
QString withSeparator(const QString &folder) {
    QString f = QDir::toNativeSeparators(QDir::cleanPath(folder));
    if (!f.endsWith(QDir::separator())) f += QDir::separator();
    return f;
}

// "segunda-feira, 5 de março de 2024 às 14:05"
QString startedText(const qz::DateTime &when) {
    static const QStringList days = {QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"),
                                     QStringLiteral("quarta-feira"),  QStringLiteral("quinta-feira"),
                                     QStringLiteral("sexta-feira"),   QStringLiteral("sábado"),
                                     QStringLiteral("domingo")};
    static const QStringList months = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    const QDate d = when.date();
    // QDate counts both Monday and January as 1, hence the minus one. The date must be valid: an
    // invalid one yields 0 and would index at -1.
    return days.at(d.dayOfWeek() - 1) + QStringLiteral(", %1 de ").arg(d.day()) + months.at(d.month() - 1) +
           QStringLiteral(" de %1 às ").arg(d.year()) + when.format(QStringLiteral("hh:nn"));
}

// time, thread, category and sender columns, each followed by a blank: 57 characters.
QString linePrefix(const QString &categoria, const QString &sender) {
    // The last argument makes leftJustified cut long names as well as pad short ones: Info becomes
    // Info...... and DBReplication becomes DBReplicat, so the later columns do not shift.
    return now() + u' ' + threadTag() + u' ' + categoria.leftJustified(10, u'.', true) + u' ' +
           sender.leftJustified(25, u'.', true) + u' ';
}

// Continuation lines start under the first line's text: the counter and the prefix take 65 columns.
QString indented(const QString &text) {
    // CR LF comes first in the pattern so that it counts as one break; otherwise it would split
    // twice and leave an empty continuation line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(lineBreak).join(u'\n' + QString(65, u' '));
}

// Fills the category column: the first custom name wins, without its lc prefix, otherwise the
// lowest category of the set, so lcExcept with lcInfo shows Except. An empty set gives an empty
// name, which the column shows as dots.
QString categoryShortName(TLogCategories categorias, const QStringList &custom) {
    if (!custom.isEmpty()) {
        QString name = custom.first();
        if (name.startsWith(QStringLiteral("lc"), Qt::CaseInsensitive)) name.remove(0, 2);
        return name;
    }
    if (const auto c = categorias.lowest()) return LogCategoryShortName(*c);
    return {};
}

QStringList splitCustom(const QString &text) {
    QStringList result;
    for (const QString &item : text.split(u','))
        if (!item.trimmed().isEmpty()) result << item.trimmed();
    return result;
}

} // namespace

TLog::TLog() : m_prefixo(defaultPrefix()) {
    // Creates the mutex before this object is complete. Static objects are destroyed in reverse
    // order, so the mutex outlives the global log, whose destructor still locks it.
    logMutex();
    m_selecao = TLogCategorySelection::Parse({}, {});
    m_categoriasStr = m_selecao.normalized;
}

TLog::~TLog() {
    try {
        std::lock_guard lock(logMutex());
        m_file.reset();
    } catch (...) {
    }
}

void TLog::LoadConfig() {
    try {
        const QString path = programFolder() + QDir::separator() + QStringLiteral("vuzuruzi.ini");
        if (!QFileInfo::exists(path)) {
            LoadConfig(nullptr);
            return;
        }
        qz::SettingsFile settings(path);
        settings.load();
        LoadConfig(&settings);
    } catch (const std::exception &e) {
        LogDebug(QStringLiteral("TLog.LoadConfig - Exception: ") + QString::fromUtf8(e.what()));
        LoadConfig(nullptr);
    }
}

void TLog::LoadConfig(const qz::SettingsFile *settings) {
    try {
        std::lock_guard lock(logMutex());
        m_prefixo = defaultPrefix();
        QString folder = DebugLogFolder();
        m_logToFile = true;
        QString categorias;
        bool abrir = false;
        QStringList adicionar;
        if (settings) {
            if (settings->contains(QStringLiteral("Prefixo")))
                m_prefixo = settings->value(QStringLiteral("Prefixo"));
            const QString dir = settings->value(QStringLiteral("LogDirPath"));
            if (!dir.trimmed().isEmpty()) folder = dir;
            adicionar = settings->value(QStringLiteral("AddCategories")).split(u',');
            categorias = settings->value(QStringLiteral("LogCategories"));
            const QString debug = settings->value(QStringLiteral("Debug"));
            // Both settings are needed to turn the file off: LogToFile at 0 has no effect unless
            // Debug is N.
            if (settings->value(QStringLiteral("LogToFile")) == QLatin1String("0") &&
                debug.compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0)
                m_logToFile = false;
            // Debug S opens the log. With no categories chosen it takes lcAll, where an empty text
            // would otherwise come down to lcExcept and lcInfo.
            if (debug.compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0) {
                if (categorias.trimmed().isEmpty()) categorias = QStringLiteral("+lcAll");
                abrir = true;
            }
            // Custom names go in before the category text is parsed below, since Parse recognises
            // only names already in the list.
            for (const QString &name : adicionar)
                if (!name.trimmed().isEmpty()) AddCategory(name.trimmed());
        }
        // The folder comes before activation because openFile builds its path from it.
        SetLogDirPath(folder);
        SetLogCategoriesStr(categorias);
        if (abrir) SetActive(true);

        const QString computador = NomeComputador();
        if (m_active) {
            const TVersionInfo &info = TVersionInfo::Get();
            const QString versao = info.AsString();
            if (!versao.trimmed().isEmpty()) Log({}, lcInfo, versao);
            const QString sistema = info.WindowsInfo().AsString();
            if (!sistema.trimmed().isEmpty())
                Log({}, lcInfo,
                    QStringLiteral("Computador: ") + computador +
                        QStringLiteral("\r\nSistema Operacional: ") + sistema);
            Log({}, lcInfo, info.ProcessorInfo().AsString());
            Log({}, lcInfo, info.NetWorkInfo().AsString());
            Log({}, lcInfo, QStringLiteral("ApplicationPath: ") + info.ExePath());
            Log({}, lcInfo, QStringLiteral("Process ID: %1").arg(qz::os::processId()));
        }
        SetNomeComputadorAtual(computador);
        ForceLogWrite();
    } catch (...) {
    }
}

// Parses against the custom names known now and, with a file open, writes a new category line that
// marks where the filter changed.
void TLog::SetLogCategoriesStr(const QString &text) {
    try {
        std::lock_guard lock(logMutex());
        m_selecao = TLogCategorySelection::Parse(text, m_customCategories);
        m_categoriasStr = m_selecao.normalized;
        if (m_file && !m_forcing) writeCategoryLine();
    } catch (...) {
    }
}

QString TLog::LogCategoriesStr() const {
    std::lock_guard lock(logMutex());
    return m_categoriasStr;
}

TLogCategories TLog::IncludedCategories() const {
    std::lock_guard lock(logMutex());
    return m_selecao.included;
}

TLogCategories TLog::ExcludedCategories() const {
    std::lock_guard lock(logMutex());
    return m_selecao.excluded;
}

QStringList TLog::CustomCategories() const {
    std::lock_guard lock(logMutex());
    return m_customCategories;
}

void TLog::AddCategory(const QString &name) {
    try {
        std::lock_guard lock(logMutex());
        // Blank names and repeats in any letter case are ignored. The current selection is not
        // parsed again, so a new name starts to count at the next SetLogCategoriesStr.
        if (name.trimmed().isEmpty() || m_customCategories.contains(name.trimmed(), Qt::CaseInsensitive))
            return;
        m_customCategories << name.trimmed();
        Log({}, lcInfo, QStringLiteral("Categoria adicionada: ") + name.trimmed());
    } catch (...) {
    }
}

void TLog::SetLogDirPath(const QString &folder) {
    try {
        std::lock_guard lock(logMutex());
        const QString fallback = DebugLogFolder();
        QString f =
            folder.trimmed().isEmpty() ? fallback : QDir(programFolder()).absoluteFilePath(folder.trimmed());
        if (!QFileInfo(f).isDir() && !QDir().mkpath(f)) {
            f = fallback;
            QDir().mkpath(f);
        }
        m_logDirPath = withSeparator(f);
    } catch (...) {
    }
}

QString TLog::LogDirPath() const {
    std::lock_guard lock(logMutex());
    return m_logDirPath;
}

void TLog::SetPrefixo(const QString &prefixo) {
    std::lock_guard lock(logMutex());
    m_prefixo = prefixo;
}

QString TLog::Prefixo() const {
    std::lock_guard lock(logMutex());
    return m_prefixo;
}

void TLog::SetLogToFile(bool toFile) {
    std::lock_guard lock(logMutex());
    m_logToFile = toFile;
}

bool TLog::LogToFile() const {
    std::lock_guard lock(logMutex());
    return m_logToFile;
}

void TLog::SetActive(bool active) {
    try {
        std::lock_guard lock(logMutex());
        if (active) {
            // With file output off the log still becomes active and its lines gather in memory; a
            // file that fails to open leaves it inactive.
            if (m_logToFile && !m_file && !openFile(false)) {
                m_active = false;
                return;
            }
            m_active = true;
        } else {
            closeFile(true);
            m_active = false;
        }
    } catch (...) {
    }
}

bool TLog::Active() const {
    std::lock_guard lock(logMutex());
    return m_active;
}

bool TLog::IsOpen() const {
    std::lock_guard lock(logMutex());
    return bool(m_file);
}

QString TLog::FileName() const {
    std::lock_guard lock(logMutex());
    return m_fileName;
}

void TLog::SetOnGetCodigoString(TGetCodigoString handler) {
    std::lock_guard lock(logMutex());
    m_onGetCodigoString = std::move(handler);
}

void TLog::Log(const QString &sender, TLogCategories categorias, const QString &text) {
    try {
        std::lock_guard lock(logMutex());
        if (m_active) logLocked(categorias, {}, sender, text);
    } catch (...) {
    }
}

void TLog::LogCustom(const QString &sender, const QString &customCategorias, const QString &text) {
    try {
        std::lock_guard lock(logMutex());
        const QStringList custom = splitCustom(customCategorias);
        if (m_active && !custom.isEmpty()) logLocked({}, custom, sender, text);
    } catch (...) {
    }
}

// With a file open the line goes straight into it, and with file output off it is dropped.
// Otherwise a file is opened, the kept lines that pass the filter are written first, then this
// line, and the file is closed again.
void TLog::ForceLog(const QString &sender, TLogCategories categorias, const QString &text) {
    try {
        std::lock_guard lock(logMutex());
        if (m_file) {
            writeOrKeep(categorias, {}, sender, text);
            return;
        }
        if (!m_logToFile) return;
        // While this is set, closeFile and SetLogCategoriesStr add no line of their own. The catch
        // clears it too, since a flag left set would suppress later closing lines.
        m_forcing = true;
        if (openFile(true)) {
            writeOrKeep(categorias, {}, sender, text);
            closeFile(false);
        }
        m_forcing = false;
    } catch (...) {
        m_forcing = false;
    }
}

void TLog::LogCriticalException(const QString &sender, int codigo, const QString &context,
                                const std::exception &e) {
    try {
        std::lock_guard lock(logMutex());
        QString text;
        // The handler runs with the lock held, so it may log from this thread but must not wait
        // for another thread that logs.
        if (codigo > 0 && m_onGetCodigoString) text = m_onGetCodigoString(codigo);
        text += QStringLiteral(" -> ") + QString::fromUtf8(e.what()) + u' ';
        if (!context.isEmpty()) text += QStringLiteral(" (") + context + u')';
        text = text.trimmed();
        if (m_active)
            Log(sender, lcExcept, text);
        else
            ForceLog(sender, lcExcept, text);
    } catch (...) {
    }
}

// The file name carries the time to the second, so a restart within the same second appends to the
// same file and writes no second start line. If the open fails, the log goes inactive and the last
// message is ignored.
void TLog::ReiniciarLogFile() {
    try {
        std::lock_guard lock(logMutex());
        Log({}, lcInfo, QStringLiteral("Fechando Log para Reiniciar programaticamente."));
        closeFile(true);
        if (m_active && m_logToFile && !openFile(false)) m_active = false;
        Log({}, lcInfo, QStringLiteral("Log Reiniciado programaticamente."));
    } catch (...) {
    }
}

void TLog::ForceLogWrite() {
    try {
        std::lock_guard lock(logMutex());
        if (m_file) m_file->flush();
    } catch (...) {
    }
}

bool TLog::passes(TLogCategories categorias, const QStringList &custom) const {
    return custom.isEmpty() ? m_selecao.Passes(categorias) : m_selecao.PassesCustom(custom);
}

void TLog::logLocked(TLogCategories categorias, const QStringList &custom, const QString &sender,
                     const QString &text) {
    // Lines kept for a file not yet open are filtered when it opens, by the categories of that moment.
    if (m_file && !passes(categorias, custom)) return;
    writeOrKeep(categorias, custom, sender, text);
}

void TLog::writeOrKeep(TLogCategories categorias, const QStringList &custom, const QString &sender,
                       const QString &text) {
    QString t = text;
    if (t.endsWith(QStringLiteral("\r\n"))) t.chop(2);
    // The mark needs lcExcept alone. With lcInfo beside it the line goes unmarked, yet it still
    // gets the close and reopen below.
    if (custom.isEmpty() && categorias == TLogCategories{lcExcept}) t.prepend(QStringLiteral("(EXCEPTION) "));
    // The line is finished here even when it is only kept, so it shows the time and thread of the
    // call, not of the later write.
    const QString line = linePrefix(categoryShortName(categorias, custom), sender) + indented(t);
    if (m_file) {
        writeNumbered(line);
        // An exception line reaches the disk even if the program dies right after it.
        if (categorias.contains(lcExcept)) {
            m_file->close();
            // A failed reopen drops both the file and the active state, so later Log calls are
            // ignored instead of being kept.
            if (!m_file->open(QIODevice::WriteOnly | QIODevice::Append)) {
                m_file.reset();
                m_active = false;
            }
        }
        return;
    }
    if (int(m_linesBeforeOpen.size()) >= MaxLinesBeforeOpen) m_linesBeforeOpen.pop_front();
    m_linesBeforeOpen.push_back({categorias, custom, line});
}

void TLog::writeNumbered(const QString &line) {
    if (!m_file) return;
    int &counter = lineCounter();
    const QByteArray bytes = (QStringLiteral("%1 ").arg(counter, 7, 10, QChar(u'0')) + line + u'\n').toUtf8();
    // After 9999999 the count goes on at 0, which keeps the number at seven digits. It is shared
    // by the whole process and runs on across files; a text with continuation lines counts once.
    counter = counter >= MaxCounter ? 0 : counter + 1;
    m_file->write(bytes);
    m_file->flush();
}

void TLog::writeCategoryLine() {
    QString text =
        QStringLiteral("Categorias de Log: ") + m_selecao.included.names().join(QStringLiteral(", "));
    if (!m_selecao.excluded.isEmpty())
        text += QStringLiteral(" - (") + m_selecao.excluded.names().join(QStringLiteral(", ")) + u')';
    writeNumbered(now() + u' ' + QStringLiteral("%1").arg(qint64(::getpid()), 6, 10, QChar(u'0')) +
                  QStringLiteral(" Info...... ") + Dots25 + u' ' + text);
}

bool TLog::openFile(bool forcing) {
    if (m_file) return true;
    if (!m_logToFile) return false;
    const qz::DateTime opened = qz::DateTime::now();
    // The prefix qelserv at 14:05:09 on 5 March 2024 gives qelserv_20240305_140509.log.
    const QString path = m_logDirPath + m_prefixo + u'_' + opened.format(QStringLiteral("yyyymmdd_hhnnss")) +
                         QStringLiteral(".log");
    // Tested before the open, which creates the file and would make it look like an old one.
    const bool novo = !QFileInfo::exists(path);
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    // Must come before the writes below, since writeNumbered does nothing without m_file.
    m_file = std::move(file);
    m_fileName = path;
    if (!forcing) writeCategoryLine();
    if (novo)
        writeNumbered(linePrefix(LogCategoryShortName(lcInfo), {}) + QStringLiteral("Iniciado em ") +
                      startedText(opened));
    std::deque<TLogMsg> kept;
    // The swap empties the queue, so lines that fail the filter now are dropped for good; a failed
    // open has returned earlier and keeps them.
    kept.swap(m_linesBeforeOpen);
    for (const TLogMsg &msg : kept)
        if (passes(msg.categorias, msg.customCategorias)) writeNumbered(msg.linha);
    return true;
}

void TLog::closeFile(bool closingLine) {
    if (!m_file) return;
    if (closingLine && !m_forcing)
        writeNumbered(now() + QStringLiteral(" 000000 Info...... ") + Dots25 +
                      QStringLiteral(" LogFile Closed ---- "));
    m_file.reset();
}

TLog &GlobalLog() {
    static TLog log;
    return log;
}
