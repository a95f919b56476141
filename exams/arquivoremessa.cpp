#include "exams/arquivoremessa.h"
#include "platform/sistema/motivo.h"

#include "data/conexao.h"
#include "data/dberro.h"
#include "exams/camposremessa.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace rh {

namespace {

// The literals hold accented Portuguese and are decoded as UTF-8.
QString S(const char *t) { return QString::fromUtf8(t); }

// Civil state by its words, upper-cased and without accents, so the words the
// servant view gives ("Viúvo", "Casado") meet the operator's codes.
const char *const sqlEstadoCivil =
    "CASE upper(translate(normalize(COALESCE(v.ESTADOCIVIL, ''), NFC), "
    "'áàâãäéèêëíìîïóòôõöúùûüçÁÀÂÃÄÉÈÊËÍÌÎÏÓÒÔÕÖÚÙÛÜÇ', 'aaaaaeeeeiiiiooooouuuucAAAAAEEEEIIIIOOOOOUUUUC')) "
    "WHEN 'SOLTEIRO' THEN 1 WHEN 'CASADO' THEN 2 WHEN 'VIUVO' THEN 3 WHEN 'DIVORCIADO' THEN 4 "
    "WHEN 'SEPARADO JUDICIALMENTE' THEN 5 ELSE 6 END";

// Country names are compared in upper case and composed form, but with their accents, unlike the
// civil state: a name spelled without its accent falls to 321, as do a null and an unlisted
// country. Several spellings of one country may share a code, as the three that give 163.
const char *const sqlPais =
    "CASE upper(normalize(COALESCE(v.NOMEPAIS, ''), NFC)) "
    "WHEN 'BRASIL' THEN 1 WHEN 'AFEGANISTÃO' THEN 101 WHEN 'ALEMANHA' THEN 104 WHEN 'ARÁBIA SAUDITA' THEN 110 "
    "WHEN 'ARGÉLIA' THEN 111 WHEN 'ARGENTINA' THEN 112 WHEN 'BÉLGICA' THEN 122 WHEN 'BOLÍVIA' THEN 127 "
    "WHEN 'BULGÁRIA' THEN 131 WHEN 'CANADÁ' THEN 138 WHEN 'CHILE' THEN 141 WHEN 'CHINA' THEN 142 "
    "WHEN 'ESTADOS UNIDOS DA AMÉRICA (EUA)' THEN 163 WHEN 'ESTADOS UNIDOS' THEN 163 WHEN 'EUA' THEN 163 "
    "WHEN 'FRANÇA' THEN 169 WHEN 'GEÓRGIA' THEN 172 WHEN 'GRÉCIA' THEN 176 WHEN 'GUIANA' THEN 181 "
    "WHEN 'REPÚBLICA GUIANA' THEN 181 WHEN 'GUIANA FRANCESA' THEN 182 WHEN 'HOLANDA' THEN 187 "
    "WHEN 'HONDURAS' THEN 188 WHEN 'HUNGRIA' THEN 189 WHEN 'ÍNDIA' THEN 203 WHEN 'INDONÉSIA' THEN 204 "
    "WHEN 'IRÃ' THEN 205 WHEN 'IRAQUE' THEN 206 WHEN 'IRLANDA' THEN 207 WHEN 'ISRAEL' THEN 209 "
    "WHEN 'ITÁLIA' THEN 210 WHEN 'JAPÃO' THEN 212 WHEN 'LÍBANO' THEN 220 WHEN 'MÉXICO' THEN 239 "
    "WHEN 'NICARÁGUA' THEN 250 WHEN 'PARAGUAI' THEN 262 WHEN 'PERU' THEN 263 WHEN 'PORTUGAL' THEN 267 "
    "WHEN 'RÚSSIA' THEN 279 WHEN 'SÍRIA' THEN 293 WHEN 'TURQUIA' THEN 312 WHEN 'VENEZUELA' THEN 320 "
    "ELSE 321 END";

// The comparison is exact, so a lower-case state, an unknown one or a null gives two blanks, which
// keeps the field at its two characters.
const char *const sqlUfNascimento =
    "CASE WHEN v.ESTADONASC IN ('AC','AL','AM','AP','BA','CE','DF','ES','GO','MA','MG','MS','MT','PA','PB',"
    "'PE','PI','PR','RJ','RN','RO','RR','RS','SC','SE','SP','TO') THEN v.ESTADONASC ELSE '  ' END";

// Rows of the batch: only procedures of servants enrolled in it.
const char *const sqlDeLinhas = "FROM RECH_REMESSASPROCEDIMENTOS rp "
                                "JOIN RECH_REMESSASSERVIDORES rs "
                                "ON rs.CODREMESSA = rp.CODREMESSA AND rs.CODUSUARIO = rp.CODUSUARIO "
                                "JOIN ZENT_VW_SERVIDORES v ON v.CODUSUARIO = rp.CODUSUARIO "
                                "WHERE rp.CODREMESSA = :CODREMESSA";

// DbError and ErroRemessa carry their text as a QString, so it is taken from there; other
// exceptions are read from what() as UTF-8. gera uses this to turn different failures into one
// kind of ErroRemessa.
QString textoFalha(const std::exception &e)
{
    if (auto *d = dynamic_cast<const DbError *>(&e))
        return d->texto();
    if (auto *r = dynamic_cast<const ErroRemessa *>(&e))
        return r->texto();
    return QString::fromUtf8(e.what());
}

// Why the system refused a file operation, in Portuguese.
QString motivoDoSistema(int erro, const QString &doQt)
{
    const QString m = motivoDoErroDoSistema(erro);
    if (!m.isEmpty())
        return m;
    return doQt.isEmpty() ? S("erro do sistema %1").arg(erro) : doQt;
}

// The files of one run. Each is written to a partial file beside its name and closed as
// soon as it is full; when every file is complete they are put in place, a file of the
// same name that was there before being kept aside until the transaction has committed,
// and brought back when the commit fails. A failed run leaves the folder as it was.
class Arquivos
{
    static constexpr qsizetype kBuffer = 256 * 1024;

public:
    // Unless entrega was called first, destruction also deletes files that confirma has already
    // put in place.
    ~Arquivos() { descarta(); }

    void abre(const QString &caminho)
    {
        fechaAtual();
        Arquivo a;
        a.destino = caminho;
        a.parcial = ArquivoRemessa::nomeParcial(caminho);
        a.f = std::make_unique<QFile>(a.parcial);
        errno = 0;
        if (!a.f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw falha(S("Não foi possível criar o arquivo %1").arg(caminho), *a.f);
        m_arquivos.push_back(std::move(a));
    }

    // Output goes through a buffer of our own; the device sees large writes only.
    void escreve(const QByteArray &linha)
    {
        if (m_buffer.capacity() < kBuffer + 512)
            m_buffer.reserve(kBuffer + 512);
        m_buffer += linha;
        if (m_buffer.size() >= kBuffer)
            descarrega();
    }

    void descarrega()
    {
        if (m_buffer.isEmpty() || m_arquivos.empty() || !m_arquivos.back().f)
            return;
        QFile &f = *m_arquivos.back().f;
        errno = 0;
        const qint64 n = f.write(m_buffer);
        if (n != m_buffer.size() || f.error() != QFileDevice::NoError)
            throw falha(S("Erro ao gravar o arquivo %1").arg(m_arquivos.back().destino), f);
        m_buffer.resize(0); // keeps its memory for the next ones
    }

    // Writes what is left and closes the current file (a full one, or the last).
    void fechaAtual()
    {
        if (m_arquivos.empty() || !m_arquivos.back().f)
            return;
        descarrega();
        Arquivo &a = m_arquivos.back();
        errno = 0;
        if (!a.f->flush() || a.f->error() != QFileDevice::NoError)
            throw falha(S("Erro ao gravar o arquivo %1").arg(a.destino), *a.f);
        a.f->close();
        if (a.f->error() != QFileDevice::NoError)
            throw falha(S("Erro ao gravar o arquivo %1").arg(a.destino), *a.f);
        a.f.reset();
    }

    // Every file complete and closed: puts them in place, keeping aside files of the
    // same names that were there.
    void poeNoLugar()
    {
        fechaAtual();
        for (Arquivo &a : m_arquivos) {
            std::error_code e;
            const std::filesystem::path destino = caminhoDe(a.destino);
            if (std::filesystem::exists(destino, e)) {
                a.anterior = a.parcial + S(".anterior");
                std::filesystem::rename(destino, caminhoDe(a.anterior), e);
                if (e) {
                    a.anterior.clear();
                    throw ErroRemessa(ErroRemessa::Tipo::Falha,
                                      S("Não foi possível substituir o arquivo %1: %2")
                                          .arg(a.destino, motivoDoSistema(e.value(), QString::fromStdString(e.message()))));
                }
            }
            std::filesystem::rename(caminhoDe(a.parcial), destino, e);
            if (e)
                throw ErroRemessa(ErroRemessa::Tipo::Falha,
                                  S("Não foi possível gravar o arquivo %1: %2")
                                      .arg(a.destino, motivoDoSistema(e.value(), QString::fromStdString(e.message()))));
            a.noLugar = true;
        }
    }

    // The run failed: removes what it wrote and brings back what it had kept aside.
    void descarta()
    {
        m_buffer.clear();
        for (auto it = m_arquivos.rbegin(); it != m_arquivos.rend(); ++it) {
            Arquivo &a = *it;
            if (a.f) {
                a.f->close();
                a.f.reset();
            }
            std::error_code e;
            if (a.noLugar)
                std::filesystem::remove(caminhoDe(a.destino), e);
            else
                std::filesystem::remove(caminhoDe(a.parcial), e);
            if (!a.anterior.isEmpty())
                std::filesystem::rename(caminhoDe(a.anterior), caminhoDe(a.destino), e);
        }
        m_arquivos.clear();
    }

    // The run is committed: the files stay, the ones kept aside go.
    QStringList entrega()
    {
        QStringList r;
        for (const Arquivo &a : m_arquivos) {
            std::error_code e;
            if (!a.anterior.isEmpty())
                std::filesystem::remove(caminhoDe(a.anterior), e);
            r << a.destino;
        }
        m_arquivos.clear();
        return r;
    }

private:
    struct Arquivo
    {
        QString destino;
        QString parcial;
        QString anterior;   // the file of that name found there, kept aside
        bool noLugar = false;
        std::unique_ptr<QFile> f;
    };

    static std::filesystem::path caminhoDe(const QString &c)
    {
#ifdef Q_OS_WIN
        return std::filesystem::path(c.toStdWString());
#else
        return std::filesystem::path(QFile::encodeName(c).toStdString());
#endif
    }

    static ErroRemessa falha(const QString &oque, const QFile &f)
    {
        const int erro = errno;
        return ErroRemessa(ErroRemessa::Tipo::Falha, oque + S(": ") + motivoDoSistema(erro, f.errorString()) + S("."));
    }

    std::vector<Arquivo> m_arquivos;
    QByteArray m_buffer;
};

QByteArray linha(const QString &registro)
{
    // The reader finds fields by position, so a record of another length would shift or cut them;
    // the run stops instead. Plain characters become one byte each in Latin-1, so the length
    // tested here is also the length in the file, without the line end.
    if (registro.size() != ArquivoRemessa::LARGURA)
        throw ErroRemessa(ErroRemessa::Tipo::Falha,
                          S("Registro com %1 caracteres em vez de %2: %3")
                              .arg(registro.size())
                              .arg(ArquivoRemessa::LARGURA)
                              .arg(registro.trimmed()));
    return registro.toLatin1(); // only ASCII letters, digits and blanks remain
}

} // namespace

// ---------------------------------------------------------------------------------------------
ConfiguracaoGeap ConfiguracaoGeap::daConfiguracao()
{
    // Blanks around a setting are removed here because the patterns in problema would reject them.
    return {Settings::value(chave::GEAP_CODINSTITUICAO).trimmed(), Settings::value(chave::GEAP_SIGLA).trimmed(),
            Settings::value(chave::GEAP_UF).trimmed()};
}

QString ConfiguracaoGeap::problema() const
{
    static const QRegularExpression cinco(S("^[0-9]{5}$"));
    static const QRegularExpression letras(S("^[A-Za-z]{1,10}$"));
    static const QRegularExpression uf2(S("^[A-Z]{2}$"));
    // The tests do not stop at the first bad setting, so one message can list the three of them.
    // An empty setting fails its pattern as well.
    QStringList erros;
    if (!cinco.match(codInstituicao).hasMatch())
        erros << S("GEAP_CODINSTITUICAO deve ter cinco dígitos (está \"%1\").").arg(codInstituicao);
    if (!letras.match(sigla).hasMatch())
        erros << S("GEAP_SIGLA deve ter de uma a dez letras, sem acentos (está \"%1\").").arg(sigla);
    if (!uf2.match(uf).hasMatch())
        erros << S("GEAP_UF deve ser a sigla do estado, duas letras maiúsculas (está \"%1\").").arg(uf);
    if (erros.isEmpty())
        return {};
    // The list is appended after arg has run, so a percent sign in a setting is not taken for a
    // place marker.
    return S("Configuração do arquivo de remessa inválida em %1:\n").arg(Settings::path()) + erros.join(u'\n');
}

// ---------------------------------------------------------------------------------------------
ArquivoRemessa::ArquivoRemessa(Conexao &con, ConfiguracaoGeap cfg) : m_con(con), m_cfg(std::move(cfg)) {}

QString ArquivoRemessa::nomeParcial(const QString &caminho)
{
    const QFileInfo fi(caminho);
    return fi.dir().filePath(S(".%1.%2.parcial").arg(fi.fileName()).arg(QCoreApplication::applicationPid()));
}

QString ArquivoRemessa::sqlLinhas()
{
    // The servant's columns (the codes above among them) are worked out once per servant
    // of the batch, not once per procedure row.
    return S("WITH v AS MATERIALIZED (SELECT v.CODUSUARIO, v.NUMMATRIC, v.NOME, v.CIDADE_UNIDADE, v.CPF, v.SEXO, "
             "v.DTNASC, ") +
           S(sqlEstadoCivil) + S(" AS ESTADO_CIVIL, ") + S(sqlPais) + S(" AS PAIS, ") + S(sqlUfNascimento) +
           S(" AS ESTADONASC, v.DTADMISSAO, v.DESCRCARGO FROM RECH_REMESSASSERVIDORES rs "
             "JOIN ZENT_VW_SERVIDORES v ON v.CODUSUARIO = rs.CODUSUARIO WHERE rs.CODREMESSA = :CODREMESSA) "
             "SELECT v.NUMMATRIC, v.NOME, v.CIDADE_UNIDADE, v.CPF, rp.CODUSUARIO, v.SEXO, v.DTNASC, v.ESTADO_CIVIL, "
             "v.PAIS, v.ESTADONASC, v.DTADMISSAO, rp.CODPROCEDIMENTO, v.DESCRCARGO "
             "FROM RECH_REMESSASPROCEDIMENTOS rp JOIN v ON v.CODUSUARIO = rp.CODUSUARIO "
             "WHERE rp.CODREMESSA = :CODREMESSA ORDER BY v.NOME, rp.CODUSUARIO, rp.CODPROCEDIMENTO");
}

int ArquivoRemessa::contador(int codRemessa)
{
    // A null counter reads as 0, and gera compares through the same COALESCE, so a batch without a
    // number yet still matches. No row at all means the batch does not exist.
    pg::Resultado q = m_con.executa(S("SELECT COALESCE(SEQ_ENVIO, 0) FROM RECH_REMESSAS WHERE CODREMESSA = :c"),
                                {{S("c"), codRemessa}});
    if (!q.next())
        throw ErroRemessa(ErroRemessa::Tipo::Aviso, S("Informe a remessa!"));
    return q.value(0).toInt();
}

QDate ArquivoRemessa::dataServidor()
{
    // The date comes from the database session, so a wrong workstation clock does not reach the
    // file name.
    return m_con.valor(S("SELECT CAST(LOCALTIMESTAMP(0) AS date)")).toDate();
}

QString ArquivoRemessa::nomeArquivo(const QDate &dataServidor, int numero) const
{
    return geap::nomeArquivo(m_cfg.sigla, dataServidor, numero);
}

void ArquivoRemessa::verifica(int codRemessa, const QString &pasta, QStringList *semProcedimento)
{
    Verificacao v = verificaEm(codRemessa, pasta, false, true);
    if (semProcedimento)
        *semProcedimento = std::move(v.semProcedimento);
}

ArquivoRemessa::Verificacao ArquivoRemessa::verificaTudo(int codRemessa, const QString &pasta)
{
    return verificaEm(codRemessa, pasta, true, false);
}

namespace {
const char *const sqlSemProcedimento =
    "SELECT u.NUMMATRIC, COALESCE(u.NOME, '') FROM RECH_REMESSASSERVIDORES rs "
    "LEFT JOIN ZENT_USUARIOS u ON u.CODUSUARIO = rs.CODUSUARIO "
    // A look-up of the key per servant: cheaper than a pass over all the procedure rows.
    "WHERE rs.CODREMESSA = :c AND NOT EXISTS (SELECT 1 FROM RECH_REMESSASPROCEDIMENTOS rp "
    "WHERE rp.CODREMESSA = rs.CODREMESSA AND rp.CODUSUARIO = rs.CODUSUARIO LIMIT 1) ORDER BY u.NOME, rs.CODUSUARIO";

QStringList semProcedimentoDe(pg::Resultado q)
{
    QStringList r;
    while (q.next())
        r << q.value(0).toString() + S(" - ") + q.value(1).toString();
    return r;
}
} // namespace

ArquivoRemessa::Verificacao ArquivoRemessa::verificaEm(int codRemessa, const QString &pasta, bool comContador,
                                                      bool numeros)
{
    // Every read of the checks goes in one flight (one wait for the server); the refusals
    // come in their order.
    const QVariantMap p{{S("CODREMESSA"), codRemessa}};
    std::vector<Pedido> pedidos = {
        {S("SELECT COALESCE(SEQ_ENVIO, 0), CODCONVENIADA, CAST(LOCALTIMESTAMP(0) AS date) FROM RECH_REMESSAS "
           "WHERE CODREMESSA = :CODREMESSA"),
         p},
        {S("SELECT EXISTS (SELECT 1 ") + S(sqlDeLinhas) + S(")"), p},
        {S(sqlSemProcedimento), {{S("c"), codRemessa}}},
    };
    if (numeros) {
        pedidos.push_back({S("SELECT DISTINCT rp.CODPROCEDIMENTO ") + S(sqlDeLinhas) +
                               S(" AND rp.CODPROCEDIMENTO > 99999999 ORDER BY 1"),
                           p});
        pedidos.push_back({S("SELECT DISTINCT v.NUMMATRIC, v.NOME, v.CPF ") + S(sqlDeLinhas) +
                               S(" AND length(replace(v.CPF, '.', '')) > 11 ORDER BY 2"),
                           p});
    }
    std::vector<pg::Resultado> q = m_con.executaLote(pedidos);

    Verificacao v;
    pg::Resultado &remessa = q[0];
    const bool existe = remessa.next();
    if (comContador) {
        if (!existe)
            throw ErroRemessa(ErroRemessa::Tipo::Aviso, S("Informe a remessa!"));
        v.contador = remessa.value(0).toInt();
        v.dataServidor = remessa.value(2).toDate();
    }
    if (pasta.trimmed().isEmpty() || !QFileInfo(pasta).isDir())
        throw ErroRemessa(ErroRemessa::Tipo::Mensagem, S("A pasta informada não existe"));
    if (!(q[1].next() && q[1].value(0).toBool()))
        throw ErroRemessa(ErroRemessa::Tipo::Aviso, S("Esta remessa não possui servidores cadastrados!"));
    const QString problema = m_cfg.problema();
    if (!problema.isEmpty())
        throw ErroRemessa(ErroRemessa::Tipo::Aviso, problema);

    // A number longer than its field would make a line longer than the layout (gera()
    // refuses them too, with the same list, when they are not asked for here).
    if (numeros) {
        QStringList longos;
        if (existe && !geap::cabe(remessa.value(1), 5))
            longos << S("Cód. conveniada da remessa: %1 (máximo 5 dígitos)").arg(remessa.value(1).toString());
        while (q[3].next())
            longos << S("Procedimento %1 (máximo 8 dígitos)").arg(q[3].value(0).toString());
        while (q[4].next())
            longos << S("CPF do servidor %1 - %2: %3 (máximo 11 dígitos)")
                          .arg(q[4].value(0).toString(), q[4].value(1).toString(), q[4].value(2).toString());
        if (!longos.isEmpty())
            throw ErroRemessa(ErroRemessa::Tipo::Aviso,
                              S("Há números maiores que o seu campo no arquivo. Corrija-os antes de gerar:\n") +
                                  longos.join(u'\n'));
    }
    v.semProcedimento = semProcedimentoDe(q[2]);
    return v;
}

QStringList ArquivoRemessa::servidoresSemProcedimento(int codRemessa)
{
    return semProcedimentoDe(m_con.executa(S(sqlSemProcedimento), {{S("c"), codRemessa}}));
}

ArquivoRemessa::Resultado ArquivoRemessa::gera(int codRemessa, int lido, const QDate &dataServidor,
                                               const QString &pasta)
{
    const QString dir = QDir(pasta).absolutePath();
    auto caminho = [&](int numero) { return QDir(dir).filePath(nomeArquivo(dataServidor, numero)); };

    Resultado r;
    Arquivos arquivos;
    TransacaoGuard transacao = m_con.IniciaTransacao();
    try {
        const int primeiro = lido + 1;
        int numero = primeiro;
        // The counter moves on only from the value the name was computed from; the row
        // stays locked until the run ends, so the further numbers of a split are ours.
        pg::Resultado cab = m_con.executa(
            S("UPDATE RECH_REMESSAS SET SEQ_ENVIO = :novo WHERE CODREMESSA = :c AND COALESCE(SEQ_ENVIO, 0) = :lido "
              "RETURNING DATAREFERENCIA, CODREFERENCIA, NOMECONTATO, TELEFONECONTATO, CODCONVENIADA, UF, TIPOEXAME"),
            {{S("novo"), numero}, {S("c"), codRemessa}, {S("lido"), lido}});
        if (!cab.next())
            throw ErroRemessa(ErroRemessa::Tipo::Falha,
                              S("A remessa foi alterada por outro usuário (outro arquivo desta remessa foi gerado "
                                "ou a remessa foi excluída) depois que o nome do arquivo foi calculado. Nenhum "
                                "arquivo foi gravado; informe a remessa e gere novamente."));
        const QString blank = S(" ");
        const QString nome1 = nomeArquivo(dataServidor, numero);
        // A number longer than its field would make a record longer than the layout.
        const bool conveniadaLonga = !geap::cabe(cab.value(4), 5);
        arquivos.abre(caminho(numero));
        if (!conveniadaLonga)
            arquivos.escreve(linha(S("0 ") + nome1.leftJustified(70, u' ') + S(" 002 ") + geap::data(cab.value(0)) +
                                   blank + geap::texto(cab.value(1), 10) + blank + geap::texto(cab.value(2), 50) +
                                   blank + geap::texto(cab.value(3), 10) + blank + geap::numerico(cab.value(4), 5) +
                                   blank + geap::texto(cab.value(5), 2) + blank + geap::texto(cab.value(6), 1) +
                                   QString(36, u' ')) +
                             QByteArrayLiteral("\r\n"));
        qint64 tamanho = LARGURA;

        // A full file is closed before the next one is begun; the counter of the further
        // files is stored once the rows are read (the connection is busy with them until then).
        auto verificaTamanho = [&] {
            if (tamanho < m_limite)
                return;
            tamanho = 0;
            arquivos.fechaAtual();
            ++numero;
            arquivos.abre(caminho(numero));
        };

        // The rows stream from the server in one request (COPY): nothing of them is held
        // here but the record being written, whatever the size of the remittance. Columns
        // in the order of sqlLinhas(). The records are built as bytes (only ASCII letters,
        // digits and blanks remain after the field rules).
        enum { Mat, Nome, Cid, Cpf, Cod, Sexo, Nasc, Civil, Pais, Uf, Adm, Proc, Cargo, Colunas };
        const QByteArray prefixoServidor = (S("1 ") + m_cfg.codInstituicao + blank + geap::texto(m_cfg.sigla, 10) +
                                            blank + m_cfg.uf + blank)
                                               .toLatin1();
        const QByteArray brancosProc(179, ' ');
        // Numbers longer than their fields: the run is refused with the list of them, and
        // nothing more is written once one is found.
        QStringList cpfsLongos;
        std::set<qlonglong> procedimentosLongos;
        QByteArray anterior, codigo, registro;
        registro.reserve(LARGURA + 2);
        bool primeiraLinha = true;
        auto fimDeRegistro = [&] {
            if (registro.size() != LARGURA)
                throw ErroRemessa(ErroRemessa::Tipo::Falha, S("Registro com %1 caracteres em vez de %2: %3")
                                                                .arg(registro.size())
                                                                .arg(LARGURA)
                                                                .arg(QString::fromLatin1(registro).trimmed()));
            registro += "\r\n";
            arquivos.escreve(registro);
            tamanho += LARGURA;
            verificaTamanho();
        };
        m_con.copia(sqlLinhas(), {{S("CODREMESSA"), codRemessa}}, [&](const LinhaCopia &l) {
            if (l.campos() != Colunas)
                throw ErroRemessa(ErroRemessa::Tipo::Falha,
                                  S("A consulta da remessa devolveu %1 colunas em vez de %2.")
                                      .arg(l.campos())
                                      .arg(int(Colunas)));
            const QByteArrayView cod = l.bytes(Cod);
            const bool novoServidor = primeiraLinha || cod != QByteArrayView(anterior);
            if (novoServidor) {
                primeiraLinha = false;
                anterior = cod.toByteArray();
                codigo.clear();
                geap::acrescentaNumerico(codigo, cod, 15);
                QByteArray cpf;
                if (!geap::acrescentaNumerico(cpf, l.bytes(Cpf), 11))
                    cpfsLongos << S("CPF do servidor %1 - %2: %3 (máximo 11 dígitos)")
                                      .arg(l.texto(Mat), l.texto(Nome), l.texto(Cpf));
            }
            QByteArray proc;
            if (!geap::acrescentaNumerico(proc, l.bytes(Proc), 8))
                procedimentosLongos.insert(l.texto(Proc).toLongLong());
            if (conveniadaLonga || !cpfsLongos.isEmpty() || !procedimentosLongos.empty())
                return;
            if (novoServidor) {
                ++r.servidores;
                registro = prefixoServidor;
                geap::acrescentaTexto(registro, l.bytes(Cid), 50);
                registro += ' ';
                geap::acrescentaTexto(registro, l.bytes(Mat), 10);
                registro += ' ';
                geap::acrescentaTexto(registro, l.bytes(Nome), 60);
                registro += ' ';
                geap::acrescentaNumerico(registro, l.bytes(Cpf), 11);
                registro += ' ';
                registro += codigo;
                registro += ' ';
                geap::acrescentaTexto(registro, l.bytes(Sexo), 1);
                registro += ' ';
                geap::acrescentaData(registro, l.bytes(Nasc));
                registro += ' ';
                geap::acrescentaNumerico(registro, l.bytes(Civil), 1);
                registro += ' ';
                geap::acrescentaNumerico(registro, l.bytes(Pais), 3);
                registro += ' ';
                geap::acrescentaTexto(registro, l.bytes(Uf), 2);
                registro += ' ';
                geap::acrescentaTexto(registro, l.bytes(Cargo), 3);
                registro += ' ';
                geap::acrescentaData(registro, l.bytes(Adm));
                fimDeRegistro();
            }
            ++r.procedimentos;
            registro = "3 ";
            registro += codigo;
            registro += ' ';
            registro += proc;
            registro += brancosProc;
            fimDeRegistro();
        });
        if (conveniadaLonga || !cpfsLongos.isEmpty() || !procedimentosLongos.empty()) {
            QStringList longos;
            if (conveniadaLonga)
                longos << S("Cód. conveniada da remessa: %1 (máximo 5 dígitos)").arg(cab.value(4).toString());
            for (qlonglong p : procedimentosLongos)
                longos << S("Procedimento %1 (máximo 8 dígitos)").arg(p);
            longos << cpfsLongos;
            throw ErroRemessa(ErroRemessa::Tipo::Falha,
                              S("Há números maiores que o seu campo no arquivo. Corrija-os antes de gerar:\n") +
                                  longos.join(u'\n'));
        }

        // Trailer, without a line end.
        arquivos.escreve(linha(S("9 ") + geap::numerico(r.servidores, 6) + blank +
                               geap::numerico(r.procedimentos, 6) + QString(190, u' ')));
        if (numero != primeiro) {
            pg::Resultado u = m_con.executa(S("UPDATE RECH_REMESSAS SET SEQ_ENVIO = :novo "
                                              "WHERE CODREMESSA = :c AND SEQ_ENVIO = :primeiro"),
                                            {{S("novo"), numero}, {S("c"), codRemessa}, {S("primeiro"), primeiro}});
            if (u.numRowsAffected() != 1)
                throw ErroRemessa(ErroRemessa::Tipo::Falha, S("O contador de envios da remessa não pôde ser "
                                                              "atualizado."));
        }
        // Files complete, closed and in place before the counter is committed; files of
        // the same names that were there come back should the commit fail.
        arquivos.poeNoLugar();
        transacao.commit();
        r.ultimoNumero = numero;
        r.arquivos = arquivos.entrega();
        return r;
    } catch (const std::exception &e) {
        const QString texto = textoFalha(e);
        arquivos.descarta();
        try {
            transacao.rollback();
        } catch (...) {
        }
        throw ErroRemessa(ErroRemessa::Tipo::Falha, texto);
    }
}

} // namespace rh
