#pragma once
// The fixed request records of the store-server link and the event payloads the server builds, byte for byte
// as both ends read them: zero-filled, little-endian, packed. A WideChar[n] field holds up to n-2 UTF-16
// units (a longer text goes empty; the password field takes up to 10 in WideChar[11]); a string[n] field is a
// length byte and n bytes of Windows-1252 text, cut to n. The readers check every size and clamp every length
// to its field, so that a record from outside never reads past its end.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/core/Guid.h"
#include "platform/core/Variant.h"

// --- request records (the client builds them) ---
constexpr int TamRegLogin = 89;
constexpr int TamRegApagaObj = 110;
constexpr int TamRegObtemLista = 8;
constexpr int TamRegCancelaTran = 286;
constexpr int TamRegAbreCaixa = 54;
constexpr int TamRegFechaCaixa = 54;
constexpr int TamRegCorrigeDataCaixa = 62;
constexpr int TamRegAjustaPontosFid = 236;
constexpr int TamRegNomeArquivo = 256;
constexpr int TamCabUpload = 261; // plus the file's bytes
constexpr int TamRegArqInterno = 55;
constexpr int TamRegZerarEstoque = 31;
constexpr int TamRegGeraXMLProt = 55;
constexpr int TamRegInutilizar = 212;
constexpr int TamEventoDestroiObj = 55;

QByteArray RegLogin(const QString &Username, const QString &Senha, bool FuncAtual, std::int32_t ProxyHandle);
QByteArray RegHandle(std::int32_t Handle);
QByteArray RegApagaObj(std::int32_t Handle, std::int32_t TipoClasse, const QString &Chave);
QByteArray RegObtemLista(std::int32_t Handle, std::int32_t TipoClasse);
QByteArray RegCancelaTran(const QString &Func, std::int32_t ID, const QString &Motivo);
QByteArray RegAbreCaixa(const QString &Func, qz::Currency Saldo, std::int32_t NovoCx);
QByteArray RegFechaCaixa(const QString &Func, std::int32_t ID, qz::Currency Saldo);
QByteArray RegCorrigeDataCaixa(const QString &Func, std::int32_t ID, qz::DateTime NovaAbertura,
                               qz::DateTime NovoFechamento);
QByteArray RegAjustaPontosFid(const QString &Func, std::int32_t Cliente, std::int16_t Fator, double Pontos,
                              const QString &Obs);
// string[255]: the source name of a download.
QByteArray RegNomeArquivo(const QString &Nome);
QByteArray RegUpload(const QString &Destino, const QByteArray &Conteudo);
QByteArray RegArqInterno(const QString &Arq, std::int32_t VerCli);
QByteArray RegZerarEstoque(const QString &Func);
QByteArray RegGeraXMLProt(const QString &Chave, std::int32_t Ambiente);
QByteArray RegInutilizar(bool NFe, std::uint16_t Ano, std::uint32_t Inicio, std::uint32_t Fim,
                         const QString &Just);
QByteArray RegGuid(const qz::Guid &G);
// The text's lines, CR LF after each, Windows-1252, no byte-order mark.
QByteArray RegLinhasTexto(const QString &Texto);

// A text-line reply: a byte-order mark selects UTF-8 or UTF-16, otherwise Windows-1252. A last empty line
// (after the final line break) is not a line.
QStringList LeLinhasTexto(QByteArrayView Bytes);
// Lines as the server sends them: UTF-8 with its byte-order mark, CR LF after each.
QByteArray LinhasTextoUtf8(const QStringList &Linhas);

// --- readers of the same records (the server checks what it gets) ---
struct TRegLogin {
    QString Username;
    QString Senha;
    bool FuncAtual = false;
    std::int32_t ProxyHandle = 0;
};
// Empty unless the record is exactly 89 bytes.
std::optional<TRegLogin> LeRegLogin(QByteArrayView Reg);

struct TRegApagaObj {
    std::int32_t Handle = 0;
    std::int32_t TipoClasse = 0;
    QString Chave;
};
std::optional<TRegApagaObj> LeRegApagaObj(QByteArrayView Reg);

struct TRegObtemLista {
    std::int32_t Handle = 0;
    std::int32_t TipoClasse = 0;
};
std::optional<TRegObtemLista> LeRegObtemLista(QByteArrayView Reg);

std::optional<std::int32_t> LeRegHandle(QByteArrayView Reg);
// The name of a download request (exactly 256 bytes).
std::optional<QString> LeRegNomeArquivo(QByteArrayView Reg);

struct TRegUpload {
    QString Destino;
    QByteArray Conteudo;
};
// The size field must match what follows it, closed by its zero byte.
std::optional<TRegUpload> LeRegUpload(QByteArrayView Reg);

struct TRegArqInterno {
    QString Arq;
    std::int32_t VerCli = 0;
};
std::optional<TRegArqInterno> LeRegArqInterno(QByteArrayView Reg);

// The posting and cash records. The user names they carry are read but carry no authority: a request acts
// as the user of the session that sent it. Points and dates must be finite.
struct TRegCancelaTran {
    QString Func;
    std::int32_t ID = 0;
    QString Motivo;
};
std::optional<TRegCancelaTran> LeRegCancelaTran(QByteArrayView Reg);

struct TRegAbreCaixa {
    QString Func;
    qz::Currency Saldo;
    std::int32_t NovoCx = 0; // 0 opens a new session, else the one to reopen
};
std::optional<TRegAbreCaixa> LeRegAbreCaixa(QByteArrayView Reg);

struct TRegFechaCaixa {
    QString Func;
    std::int32_t ID = 0;
    qz::Currency Saldo;
};
std::optional<TRegFechaCaixa> LeRegFechaCaixa(QByteArrayView Reg);

struct TRegCorrigeDataCaixa {
    QString Func;
    std::int32_t ID = 0;
    qz::DateTime NovaAbertura;
    qz::DateTime NovoFechamento;
};
std::optional<TRegCorrigeDataCaixa> LeRegCorrigeDataCaixa(QByteArrayView Reg);

struct TRegAjustaPontosFid {
    QString Func;
    std::int32_t Cliente = 0;
    std::int16_t Fator = 0;
    double Pontos = 0;
    QString Obs;
};
std::optional<TRegAjustaPontosFid> LeRegAjustaPontosFid(QByteArrayView Reg);

// 9433: the user name alone.
std::optional<QString> LeRegZerarEstoque(QByteArrayView Reg);
// 9436 and 9445: a transaction's GUID, 16 bytes.
std::optional<qz::Guid> LeRegGuid(QByteArrayView Reg);

// The UTF-16 text of a WideChar[n] field at the offset: up to its first zero unit, at most n units.
QString LeWideChar(QByteArrayView Reg, int Offset, int n);
// The Windows-1252 text of a string[n] field at the offset; the length byte is clamped to n.
QString LeShortString(QByteArrayView Reg, int Offset, int n);

// --- event payloads (the server builds them, the client reads them) ---
// 11025 / 11026: filer integer class type, filer string key, then the object's property stream.
QByteArray EventoObj(std::int32_t TipoClasse, const QString &Chave, const QByteArray &Propriedades);
// 11027: class type at 0, the key as string[50] at 4.
QByteArray EventoDestroiObj(std::int32_t TipoClasse, const QString &Chave);
struct TEventoDestroiObj {
    std::int32_t TipoClasse = 0;
    QString Chave;
};
std::optional<TEventoDestroiObj> LeEventoDestroiObj(QByteArrayView Bloco);

// A key sent as text, as the list of that class type keys its objects: payment kinds and transaction types
// by number, everything else by the text.
qz::Variant ChaveDeTexto(std::int32_t TipoClasse, const QString &Chave);
