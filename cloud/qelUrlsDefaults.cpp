/*
 * Produces the built-in layer of the address table as "name=value" lines. Bases start from fixed
 * defaults, BasesFrom lays the local settings over them, and Build joins a base and a path for
 * each service key before adding the plain values. The base names tie these steps together,
 * serving both as setting names and as map keys. The two static tables are made on first use and
 * not changed afterwards.
 */
#include "cloud/qelUrlsDefaults.h"

#include "platform/core/SettingsFile.h"

namespace {

using Key = TqelUrlsDefaults::TServiceKey;

// A base used in ServiceKeys also needs an entry in DefaultBases: BasesFrom asks the settings just
// for names found there, and a missing base would leave a line holding its path alone.
const QString kContas = QStringLiteral("urlbase_contas");
const QString kContas2 = QStringLiteral("urlbase_contas2");
const QString kImgBotao = QStringLiteral("urlbase_img_botao");
const QString kAnuncios = QStringLiteral("urlbase_anuncios");
const QString kQelappHttp = QStringLiteral("urlbase_qelapp_http");
const QString kQelapp = QStringLiteral("urlbase_qelapp");
const QString kCatalogoApi = QStringLiteral("urlbase_catalogo_api");
const QString kCatalogoSite = QStringLiteral("urlbase_catalogo_site");
const QString kCatalogoStart = QStringLiteral("urlbase_catalogo_start");
const QString kDevCatalogoSite = QStringLiteral("urlbase_dev_catalogo_site");
const QString kDevCatalogoStart = QStringLiteral("urlbase_dev_catalogo_start");
const QString kCloudBk = QStringLiteral("urlbase_cloudbk");
const QString kFuncoes = QStringLiteral("urlbase_funcoes");
const QString kAjudaPt = QStringLiteral("urlbase_ajuda_pt");
const QString kAjudaEn = QStringLiteral("urlbase_ajuda_en");
const QString kAjudaEs = QStringLiteral("urlbase_ajuda_es");
const QString kAtivos = QStringLiteral("urlbase_ativos");
// These two go whole into PlainValues without a path. They sit among the bases so that the local
// settings can replace them too.
const QString kBucket = QStringLiteral("catalogo_bucket_name");
const QString kWebsocket = QStringLiteral("websocket");

// The webhook back end gives each key a base of its own (address and application path).
QString webhookBase(const QString &nome) {
    return QStringLiteral("urlbase_") + nome;
}

} // namespace

// Built once, on the first call, with the thread-safe initialisation of a local static; the
// reference stays valid until the program ends. The order here is the order of the lines in Build.
const QList<Key> &TqelUrlsDefaults::ServiceKeys() {
    static const QList<Key> keys = [] {
        QList<Key> k;
        // Base and path are later joined with nothing between them, so exactly one of the two must
        // bring the slash. The conversion is Latin-1, which suits the plain ASCII names and paths
        // used here.
        auto add = [&k](const QString &base, const char *nome, const char *path) {
            k.append(Key{QString::fromLatin1(nome), base, QString::fromLatin1(path)});
        };
        add(kContas, "contas_obteminfocampanha", "/contas/obteminfocampanha");
        add(kContas, "contas_obtemchaveseg", "/contas/obtemchaveseg");
        add(kContas, "contas_abriuadmin", "/contas/abriuadmin");
        add(kContas, "contas_setflags", "/contas/setflags");
        add(kContas, "contas_getflags", "/contas/getflags");
        add(kContas, "contas_cep", "/cep");
        add(kContas, "lapi_token", "/lumo/token");
        add(kContas, "lapi_employeepass", "/lumo/profile/employeepass");
        add(kContas, "lapi_emailcaixa", "/lumo/emailcaixa");
        add(kContas, "track", "/track");
        add(kContas, "qelmsg", "/qelmsgs");
        add(kContas, "qeltabs", "/qeltabs");
        add(kContas, "autoconninfo", "/autoconninfo");
        add(kContas, "dbapi_setup", "/dbapi/setup");
        add(kContas, "scnt", "/scnt");
        add(kContas, "mailer", "/mailer");
        add(kContas2, "info_server", "/contas/info/server");
        // An empty path makes the address the base itself.
        add(kImgBotao, "img_botao", "");
        add(kAnuncios, "ad_toolbar", "/toolbar");
        add(kAnuncios, "ad_sky", "/sky");
        add(kAnuncios, "ad_home", "/open");
        add(kQelappHttp, "qelapp_cards", "/cards");
        add(kQelappHttp, "qelapp_products", "/products");
        add(kQelappHttp, "qelapp_customers", "/customers");
        add(kQelappHttp, "qelapp_reset", "/reset");
        add(kQelappHttp, "qelapp_preferences", "/preferences");
        // These paths already end in a slash, so CustomUrl can append a suffix without adding
        // another.
        add(kQelapp, "qelapp_restore_prod", "/products/");
        add(kQelapp, "qelapp_restore_cust", "/customers/");
        add(kQelapp, "qelapp_getdbs_prod", "/reset/products/");
        add(kQelapp, "qelapp_getdbs_cust", "/reset/customers/");
        add(kCatalogoApi, "catalogo_sync", "/sync");
        add(kCatalogoApi, "catalogo_pode_subir", "/info/pode-subir");
        // The query is part of the address, so CustomUrl continues it with "&" and ignores the
        // slash flag.
        add(kCatalogoSite, "catalogo_app", "/app?qeldesktop=true");
        // The "%s" goes into the table literally, and the lookups in TqelUrls return it unfilled.
        add(kCatalogoSite, "catalogo_url", "/%s");
        add(kCatalogoStart, "catalogo_url_start", "/%s");
        add(kDevCatalogoSite, "dev_catalogo_url", "/%s");
        add(kDevCatalogoStart, "dev_catalogo_url_start", "/%s");
        add(kCloudBk, "cloudbk", "/backup");
        add(kFuncoes, "qelapp_pode_subir", "/default/pode_subir_qelapp");
        // Unlike the other paths, the webhook ones start without a slash, because their default
        // base ends in one. A base given in the settings must end in a slash as well.
        add(webhookBase(QStringLiteral("qelapp_check_reset")), "qelapp_check_reset",
            "service/qel_svc/incoming_webhook/resetQELapp");
        add(webhookBase(QStringLiteral("remote_query_get")), "remote_query_get",
            "service/rq_svc/incoming_webhook/getnewqueries");
        add(webhookBase(QStringLiteral("remote_query_save")), "remote_query_save",
            "service/rq_svc/incoming_webhook/savequeryresult");
        add(webhookBase(QStringLiteral("create_session")), "create_session",
            "service/qel_session/incoming_webhook/create_session");
        add(webhookBase(QStringLiteral("valida_pin")), "valida_pin",
            "service/qel_manager_svc/incoming_webhook/validaPin");
        add(kAjudaPt, "vq_ajuda", "/tutorial/link-de-pagamento");
        // The endings must equal the lower-case codes that f8_url appends to "f8_url_". A further
        // language needs its own key here and a base to go with it.
        add(kAjudaPt, "f8_url_pt", "/");
        add(kAjudaEn, "f8_url_en", "/");
        add(kAjudaEs, "f8_url_es", "/");
        add(kAtivos, "vq_taxas", "/tiluza/taxas.html");
        add(kAtivos, "vq_home_page", "/tiluza/index.html");
        // The three languages share one address by default; separate keys let another layer direct
        // them to different places.
        add(kAtivos, "chat_embutido_pt", "/messenger/");
        add(kAtivos, "chat_embutido_en", "/messenger/");
        add(kAtivos, "chat_embutido_es", "/messenger/");
        add(QStringLiteral("urlbase_vq_dev"), "vq_dev", "");
        add(QStringLiteral("urlbase_vq_qa"), "vq_qa", "");
        add(QStringLiteral("urlbase_vq_prod"), "vq_prod", "");
        return k;
    }();
    return keys;
}

// Also the full list of names the settings can override. The service hosts end in ".invalid", a
// reserved domain that never resolves, so EnderecoConfigurado reports false for them until real
// addresses are given.
const QHash<QString, QString> &TqelUrlsDefaults::DefaultBases() {
    static const QHash<QString, QString> bases = [] {
        QHash<QString, QString> b;
        b[kContas] = QStringLiteral("https://contas.qel.invalid");
        b[kContas2] = QStringLiteral("https://contas2.qel.invalid");
        b[kImgBotao] = QStringLiteral("http://img.qel.invalid");
        b[kAnuncios] = QStringLiteral("http://anuncios.qel.invalid");
        b[kQelappHttp] = QStringLiteral("http://app.qel.invalid");
        b[kQelapp] = QStringLiteral("https://app.qel.invalid");
        b[kCatalogoApi] = QStringLiteral("https://api.catalogo.qel.invalid");
        b[kCatalogoSite] = QStringLiteral("https://catalogo.qel.invalid");
        b[kCatalogoStart] = QStringLiteral("https://inicio.catalogo.qel.invalid");
        b[kDevCatalogoSite] = QStringLiteral("https://dev.catalogo.qel.invalid");
        b[kDevCatalogoStart] = QStringLiteral("https://dev.inicio.catalogo.qel.invalid");
        b[kCloudBk] = QStringLiteral("http://backup.qel.invalid");
        b[kFuncoes] = QStringLiteral("https://funcoes.qel.invalid");
        // The five webhook keys start from one address but keep separate settings, so one can be
        // moved without the others.
        for (const char *k :
             {"qelapp_check_reset", "remote_query_get", "remote_query_save", "create_session", "valida_pin"})
            b[webhookBase(QString::fromLatin1(k))] = QStringLiteral("https://webhook.qel.invalid/app/");
        b[kAjudaPt] = QStringLiteral("https://ajuda.qel.invalid");
        b[kAjudaEn] = QStringLiteral("https://help.qel.invalid");
        b[kAjudaEs] = QStringLiteral("https://ayuda.qel.invalid");
        b[kAtivos] = QStringLiteral("http://ativos.qel.invalid");
        b[QStringLiteral("urlbase_vq_dev")] = QStringLiteral("https://dev.link.qel.invalid");
        b[QStringLiteral("urlbase_vq_qa")] = QStringLiteral("https://qa.link.qel.invalid");
        b[QStringLiteral("urlbase_vq_prod")] = QStringLiteral("https://link.qel.invalid");
        b[kBucket] = QStringLiteral("qel-catalogo");
        b[kWebsocket] = QStringLiteral("ws.qel.invalid");
        return b;
    }();
    return bases;
}

// Walks the known names rather than the settings, so an unknown setting has no effect and a blank
// one keeps the default. Values are trimmed but slashes are left as written: a base for "/cep"
// ending in a slash would give "//cep".
QHash<QString, QString> TqelUrlsDefaults::BasesFrom(const qz::SettingsFile &aSettings) {
    QHash<QString, QString> bases = DefaultBases();
    for (auto it = bases.begin(); it != bases.end(); ++it) {
        const QString v = aSettings.value(it.key()).trimmed();
        if (!v.isEmpty()) it.value() = v;
    }
    return bases;
}

// The numbers here equal the fallbacks that TqelUrls passes to IntValue, and the two should change
// together. Those fallbacks still matter: a higher layer with "ttl=abc" wins the lookup, fails to
// parse, and the number in the getter is used instead of this line.
QStringList TqelUrlsDefaults::PlainValues(const QHash<QString, QString> &aBases) {
    return {QStringLiteral("ttl=60"),
            QStringLiteral("qelapp_check_reset_minutes=180"),
            QStringLiteral("qelapp_post_max_qtd=1000"),
            QStringLiteral("qelapp_post_max_kb=1000"),
            QStringLiteral("catalogo_post_max_qtd=100"),
            QStringLiteral("catalogo_post_max_kb=100"),
            QStringLiteral("rq_download_interval_min=60"),
            QStringLiteral("f8_modo2=url"),
            QStringLiteral("f8_modo2_server=url"),
            QStringLiteral("deskmetrics=0"),
            QStringLiteral("catalogo_bucket_key=production/{type}/{hash}.jpg"),
            QStringLiteral("catalogo_bucket_name=") + aBases.value(kBucket),
            QStringLiteral("websocket=") + aBases.value(kWebsocket)};
}

// The key "contas_cep" with its base gives "contas_cep=", the base and "/cep". A value may itself
// contain an equals sign, as catalogo_app does, so a line's name ends at its first one.
QStringList TqelUrlsDefaults::Build(const QHash<QString, QString> &aBases) {
    QStringList lines;
    for (const Key &k : ServiceKeys())
        lines.append(k.Nome + u'=' + aBases.value(k.Base) + k.Path);
    lines.append(PlainValues(aBases));
    return lines;
}
