/*
 * Sets up a store in which address screens can run without reaching outside: service addresses
 * lead to a loopback server, web pages are recorded, and message boxes are answered from
 * respostaSim. SetUp installs these in order on top of the base store, and TearDown takes the
 * shared ones back before the base closes. The remaining methods insert customers and addresses
 * for a test to work on.
 */
#include "EnderecosLoja.h"

#include "FakeServices.h"
#include "cloud/qelUrls.h"
#include "customers/RegistraCaixa.h"
#include "platform/core/Guid.h"
#include "platform/widgets/BaseDialog.h"
#include "platform/widgets/MessageBoxes.h"

namespace qz::test {

PaginasAbertas::PaginasAbertas() {
    // Qt calls the handler by slot name, so "abre" must match the slot in the header. Handlers
    // apply to the whole process, which is why the destructor removes them.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "abre");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "abre");
}

PaginasAbertas::~PaginasAbertas() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void EnderecosLoja::SetUp() {
    LojaAberta::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Must come before TqelUrls is built from the same folder.
    pointServicesAt(programa.pasta(), cep.baseUrl());
    TqelUrls::Install(std::make_unique<TqelUrls>(programa.pasta()));
    widgets::setMessageAnswerer([this](const widgets::MessageRequest &r) {
        mensagens << r.text;
        if (r.kind == widgets::MessageRequest::Kind::Information) return widgets::MessageAnswer::Ok;
        // respostaSim is read when each question appears, so a test can change its answer midway.
        return respostaSim ? widgets::MessageAnswer::Yes : widgets::MessageAnswer::No;
    });
    RegistraCaixa();
    const char *municipios[][3] = {
        {"3509502", "Campinas", "SP"},
        {"3550308", "São Paulo", "SP"},
        {"3548708", "São Bernardo do Campo", "SP"},
        {"3509007", "Cajamar", "SP"},
        {"3304557", "Rio de Janeiro", "RJ"},
    };
    // These few in place of the whole list the store server loads at start.
    executa(QStringLiteral("DELETE FROM MunBr"));
    for (const auto &m : municipios)
        executa(QStringLiteral("INSERT INTO MunBr (Codigo, Nome, UF) VALUES (:c, :n, :u)"),
                {{"c", Variant(m[0])}, {"n", Variant(QString::fromUtf8(m[1]))}, {"u", Variant(m[2])}});
}

void EnderecosLoja::TearDown() {
    widgets::BaseDialog::setDriver({});
    TqelUrls::Install(nullptr);
    LojaAberta::TearDown();
}

std::int64_t EnderecosLoja::cliente(const QString &nome, const QString &rua, const QString &cidade) {
    executa(QStringLiteral("INSERT INTO Cliente (Nome, Endereco, Cidade, Pais) VALUES (:n, :r, :c, 'BR')"),
            {{"n", Variant(nome)}, {"r", Variant(rua)}, {"c", Variant(cidade)}});
    // Assumes no other insert came in between.
    return valor(QStringLiteral("SELECT MAX(ID) FROM Cliente")).toInt64();
}

QString EnderecosLoja::endereco(std::int64_t dono, int pos, const QString &rua, const QString &cidade) {
    // Made here, so the id is known without reading the row back.
    const QString id = Guid::create().toString();
    executa(QStringLiteral("INSERT INTO endereco (endereco_id, cliente_id, pos, endereco, cidade, pais) "
                           "VALUES (:id, :c, :p, :r, :cid, 'BR')"),
            {{"id", Variant(id)},
             {"c", Variant(dono)},
             {"p", Variant(pos)},
             {"r", Variant(rua)},
             {"cid", Variant(cidade)}});
    return id;
}

QString EnderecosLoja::caminhoCep(const QString &digitos) {
    // For example, "13010000" gives "/cep/13010000.text".
    return QStringLiteral("/cep/") + digitos + QStringLiteral(".text");
}

} // namespace qz::test
