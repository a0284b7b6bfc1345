#pragma once
// The support database window of the maker's support staff (Alt+F12): a login by a one-time access code
// derived from a token that the window shows, then SQL tabs on the store database, the auto-increment
// adjuster, the data importer and the restore of a backup of the mobile app. One window per run; closing it
// only hides it.
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrmDBPanel;

namespace qz::widgets {
class PageControl;
}

// The local setting that holds the support salt; without one no code is accepted. Never logged.
inline constexpr const char *ChaveSaltSuporte = "saltsuporte";

// Creates the window when none exists, restores it when minimised, or shows it.
void MostraSuporteDB();
// True when the typed text, trimmed and in any case, is the access code of the token; it then also turns
// the support mode on for the rest of the run.
bool ValidaCodigoSuporte(const QString &aToken, const QString &aDigitado);
// The access code of a token with the salt: the first 8 characters of the upper-case hexadecimal MD5 of
// token + salt in Windows-1252.
QString CodigoSuporte(const QString &aToken, const QString &aSalt);
// Four groups of two digits, each from 00 to 98, from the system's random generator.
QString NovoTokenSuporte();
bool ModoSuporte();
// Turns the support mode off again, as a new run starts (the login alone turns it on).
void EncerraModoSuporte();

class TFrmSuporteDB : public QWidget {
    Q_OBJECT
public:
    TFrmSuporteDB();
    ~TFrmSuporteDB() override;

    // The window of this run (nullptr before the first Alt+F12 or once destroyed).
    static TFrmSuporteDB *Instancia();

    // The token shown, without its blanks.
    QString Token() const;
    void btnLoginClick();
    void AbrePainel();
    TFrmDBPanel *btnAddClick();
    void btnExecClick();
    void btnAutoIncClick();
    void cmImpClick();
    void btnRestaurarQELappClick();
    TFrmDBPanel *PainelAtivo() const;

    QWidget *panLogin;
    QLineEdit *edToken;
    QLineEdit *edSenha;
    QPushButton *btnLogin;
    QWidget *panSup;
    QPushButton *btnAdd, *btnExec, *btnAutoInc, *cmImp, *btnRestaurarQELapp;
    qz::widgets::PageControl *Paginas;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    template <class F> void comando(const char *aNome, F &&aCorpo);
};
