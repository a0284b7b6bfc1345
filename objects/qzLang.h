#pragma once
// The interface language. "Language/Language.ini" beside the program names it (key Language: PT, EN, ES);
// a language other than Portuguese needs its file "Language/vuzuruzi.<code>.lng", else the program stays in
// Portuguese. The Portuguese texts are built in; a language file only holds the translations, as name=value
// lines (Windows-1252 unless it starts with a byte-order mark), which Texto looks up by key.
#include <QHash>
#include <QString>

class TqzLang {
public:
    // The global instance.
    static TqzLang &Get();

    TqzLang() = default;
    TqzLang(const TqzLang &) = delete;
    TqzLang &operator=(const TqzLang &) = delete;

    // Reads "Language.ini", takes its code and, unless the result is Portuguese, loads the language file. A
    // file that cannot be read counts as missing.
    void Init(bool Server);
    bool Server() const { return FServer; }

    // The code in lower case ("pt" after creation and whenever the language file is missing).
    QString GetLang() const { return FLang.toLower(); }
    // <program folder>/Language/vuzuruzi.<GetLang()>.lng
    QString LanguageFile() const;
    // The file that names the language.
    static QString LanguageIni();

    bool LinguaPT() const { return FLang.compare(QLatin1String("PT"), Qt::CaseInsensitive) == 0; }
    bool LinguaEN() const { return FLang.compare(QLatin1String("EN"), Qt::CaseInsensitive) == 0; }
    bool LinguaES() const { return FLang.compare(QLatin1String("ES"), Qt::CaseInsensitive) == 0; }

    // The translation of the key in the loaded language file; the built-in Portuguese text when the language
    // is Portuguese or the file has no (or an empty) line for the key.
    QString Texto(const QString &Chave, const QString &TextoPT) const;

private:
    QString FLang = QStringLiteral("PT");
    bool FServer = false;
    QHash<QString, QString> FTextos; // keys in lower case
};

// Shortcuts of the global instance.
bool EhLinguaPT();
bool EhLinguaES();
bool EhLinguaEN();
