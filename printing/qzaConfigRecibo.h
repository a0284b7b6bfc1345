#pragma once
// The print options of this terminal: for each document type its printer, template, whether and how it
// prints, and the text-printer, drawer and scale settings. The options are name=value lines kept in field
// Opcoes of this terminal's row of table Terminal, so they follow the PC. Names compare without case; an
// empty value removes the line; Booleans are written "0"/"1". Per-type keys carry the type number as suffix
// (none for type 0). Used on the user-interface thread only.
#include <cstdint>

#include <QByteArray>
#include <QString>

#include "platform/core/StringList.h"

// The document types that key the per-type options.
namespace TipoDocRecibo {
inline constexpr std::uint8_t Venda = 0;
inline constexpr std::uint8_t Orcamento = 1;
inline constexpr std::uint8_t Etiqueta = 2;
inline constexpr std::uint8_t PgDebito = 3;
inline constexpr std::uint8_t DanfeNFCe = 4;
inline constexpr std::uint8_t ExtratoSAT = 5;
inline constexpr std::uint8_t Pedido = 6;
inline constexpr std::uint8_t DanfeNFe = 7;
inline constexpr std::uint8_t RelCaixa = 8;
inline constexpr std::uint8_t DemDebito = 99;
} // namespace TipoDocRecibo

// The printer entry that stands for a text printer on a serial port.
QString ImpressoraSerialNome();

class TqzConfigRecibo : public qz::StringList {
public:
    TqzConfigRecibo() = default;

    // --- per document type ---
    // The printer; type 3 without its own takes type 0's.
    QString Impressora(std::uint8_t aTipo) const;
    void SetImpressora(std::uint8_t aTipo, const QString &aValor);
    // The UID of the chosen template (two debug lines around the look-up).
    QString Modelo(std::uint8_t aTipo) const;
    void SetModelo(std::uint8_t aTipo, const QString &aValor);
    // Whether the document prints; types 0 and 3 fall back on the older keys imprimirrec and imprimir.
    bool Imprimir(std::uint8_t aTipo) const;
    void SetImprimir(std::uint8_t aTipo, bool aValor);
    // Print without asking; type 3 falls back on type 0, which falls back on autoprint and imprimir.
    bool ImpAuto(std::uint8_t aTipo) const;
    void SetImpAuto(std::uint8_t aTipo, bool aValor);
    std::uint8_t Copias(std::uint8_t aTipo) const;
    void SetCopias(std::uint8_t aTipo, std::uint8_t aValor);
    bool ImpSerial(std::uint8_t aTipo) const;
    bool ImpWindows(std::uint8_t aTipo) const { return !ImpSerial(aTipo); }
    bool Bobina(std::uint8_t aTipo) const;
    void SetBobina(std::uint8_t aTipo, bool aValor);

    // --- the terminal ---
    QString DirectPrintFormat() const;
    void SetDirectPrintFormat(const QString &aValor);
    std::uint8_t PortaSerial() const;
    void SetPortaSerial(std::uint8_t aValor);
    bool CortarPapel() const;
    void SetCortarPapel(bool aValor);
    // One key each, read and written alike (an older list's largura and salto move to them on Load).
    int LarguraBobina() const;
    void SetLarguraBobina(int aValor);
    int SaltoFimRecibo() const;
    void SetSaltoFimRecibo(int aValor);
    bool SomenteTexto() const;
    void SetSomenteTexto(bool aValor);
    bool RelCXBobina() const;
    void SetRelCXBobina(bool aValor);
    bool DemDebBob() const;
    void SetDemDebBob(bool aValor);
    QString ModeloEmailOrc() const;
    void SetModeloEmailOrc(const QString &aValor);
    bool MostrarGaveta() const;
    void SetMostrarGaveta(bool aValor);
    // A missing command is written with its default "#27,#118,#140" and the list saved.
    QString CmdAbreGaveta();
    void SetCmdAbreGaveta(const QString &aValor);
    std::uint8_t AbrirGaveta() const;
    void SetAbrirGaveta(std::uint8_t aValor);
    std::uint8_t oldAutoPrint() const;

    // --- the serial scale ---
    bool BalAtivo() const;
    void SetBalAtivo(bool aValor);
    QString BalNome() const;
    void SetBalNome(const QString &aValor);
    int BalModelo() const;
    void SetBalModelo(int aValor);
    QString BalPorta() const;
    void SetBalPorta(const QString &aValor);
    int BalBaud() const;
    void SetBalBaud(int aValor);
    int BalDataBits() const;
    void SetBalDataBits(int aValor);
    int BalParity() const;
    void SetBalParity(int aValor);
    int BalStop() const;
    void SetBalStop(int aValor);
    int BalHandShake() const;
    void SetBalHandShake(int aValor);
    int BalCasaDecimal() const;
    void SetBalCasaDecimal(int aValor);

    // --- operations ---
    // Reads the options of this terminal's row; the first time builds them from the older file
    // custom/rec.ini, or from the store's older receipt settings, and saves them. A legacy file that cannot
    // be read throws.
    void Load();
    // Stores the list in this terminal's row (directprintformat "TEXT" when empty). False, with a debug line,
    // when it could not; the list in memory stays as it is.
    bool Save();
    // The one-time import of the templates; does nothing once importoumodelos is set.
    void ImportarModelos();
    // The chosen template of the type is in table Doc (the main data module's Doc cursor then stands on it).
    bool DocOk(std::uint8_t aTipo);
    bool DocEmailOrcOk();
    // The printer of the type is installed on this computer (compared without case).
    bool ImpressoraOk(std::uint8_t aTipo) const;
    bool IsSomenteTexto() const;
    // The bytes that open the cash drawer, from CmdAbreGaveta.
    QByteArray StrAbreGaveta();

    // The older keys largura and salto moved to the keys of LarguraBobina and SaltoFimRecibo; true when
    // anything moved.
    bool MigraChavesAntigas();

private:
    static QString chave(const QString &aNome, std::uint8_t aTipo);
    bool lerUm(const QString &aChave) const;
    void gravaBool(const QString &aChave, bool aValor);
    int lerInt(const QString &aChave, int aPadrao) const;
    void gravaInt(const QString &aChave, int aValor);
    void ConverteConfigAntiga();
};

// The terminal's options for the whole run.
TqzConfigRecibo &gRecibo();
