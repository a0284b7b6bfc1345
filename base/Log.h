#pragma once
// The categorised log: lines of chosen categories in "<folder>/<prefix>_<yyyymmdd_hhnnss>.log", switched on
// by the local setting Debug = "S". Each line is "<counter> <time> <thread> <category> <sender> <text>", the
// columns cut to fixed widths so that the text starts at column 66. Every operation takes one process-wide
// lock and swallows file errors: a log whose file cannot be opened stays closed and inactive.
#include <deque>
#include <exception>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "base/LogCategories.h"

class QFile;

namespace qz {
class SettingsFile;
}

// A line kept while no file is open.
struct TLogMsg {
    TLogCategories categorias;
    QStringList customCategorias; // for a line of custom categories
    QString linha;                // the finished line without its counter
};

class TLog {
public:
    using TGetCodigoString = std::function<QString(int codigo)>;
    // Lines kept while no file is open; the oldest go first past this.
    static constexpr int MaxLinesBeforeOpen = 1000;

    TLog();
    ~TLog(); // closes the file without the closing line
    TLog(const TLog &) = delete;
    TLog &operator=(const TLog &) = delete;

    // The settings Prefixo, LogDirPath, AddCategories, LogCategories, LogToFile and Debug of the local
    // settings list; null when there is no settings file. Then writes the start-up header and keeps the
    // computer name.
    void LoadConfig(const qz::SettingsFile *settings);
    // Reads the local settings file "vuzuruzi.ini" beside the program when it exists.
    void LoadConfig();

    void SetLogCategoriesStr(const QString &text);
    QString LogCategoriesStr() const;
    TLogCategories IncludedCategories() const;
    TLogCategories ExcludedCategories() const;
    QStringList CustomCategories() const;
    void AddCategory(const QString &name);

    // A folder that can be neither found nor created is replaced by the "logs" folder beside the program. A
    // relative folder is taken from the program folder.
    void SetLogDirPath(const QString &folder);
    QString LogDirPath() const; // with a trailing separator
    void SetPrefixo(const QString &prefixo);
    QString Prefixo() const;
    // Off: an active log keeps its lines in memory.
    void SetLogToFile(bool toFile);
    bool LogToFile() const;
    void SetActive(bool active); // on opens the file, off writes the closing line and closes it
    bool Active() const;
    bool IsOpen() const;
    QString FileName() const;
    void SetOnGetCodigoString(TGetCodigoString handler);

    // sender is the class name the line shows (DebugClassName(this)); empty for none. Ignored while inactive.
    void Log(const QString &sender, TLogCategories categorias, const QString &text);
    // Log with a comma list of custom category names in place of categories (a name of its own, so that a
    // braced list of categories is never taken for a text).
    void LogCustom(const QString &sender, const QString &customCategorias, const QString &text);
    // Written whatever the categories; opens a file for this one line when none is open.
    void ForceLog(const QString &sender, TLogCategories categorias, const QString &text);
    // "<code text> -> <message>  (<context>)" as an lcExcept line; with the log off, forced as one line.
    void LogCriticalException(const QString &sender, int codigo, const QString &context,
                              const std::exception &e);
    void ReiniciarLogFile();
    void ForceLogWrite();

private:
    bool openFile(bool forcing);
    void closeFile(bool closingLine);
    void writeNumbered(const QString &line);
    void writeOrKeep(TLogCategories categorias, const QStringList &custom, const QString &sender,
                     const QString &text);
    bool passes(TLogCategories categorias, const QStringList &custom) const;
    void writeCategoryLine();
    void logLocked(TLogCategories categorias, const QStringList &custom, const QString &sender,
                   const QString &text);

    QString m_logDirPath;
    QString m_prefixo;
    QString m_fileName;
    std::unique_ptr<QFile> m_file;
    bool m_active = false;
    bool m_logToFile = true;
    bool m_forcing = false;
    QString m_categoriasStr;
    TLogCategorySelection m_selecao;
    QStringList m_customCategories;
    std::deque<TLogMsg> m_linesBeforeOpen;
    TGetCodigoString m_onGetCodigoString;
};

// The process-wide log, made at first use; its settings come from LoadConfig at program start.
TLog &GlobalLog();
