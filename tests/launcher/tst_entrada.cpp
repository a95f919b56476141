// The launcher as users start it: the program's main() (in a stand-in build
// whose message boxes write to a file) run as its own process against a
// shared folder holding good, old, foreign, tampered and hostile files. Each
// case says whether the module was installed, which module was started, and
// what the user was told.
#include "cenario.h"

#include "launcher/assinatura.h"
#include "launcher/configuracao.h"
#include "launcher/inicio.h"
#include "support/testdb.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

const std::chrono::nanoseconds base = std::chrono::seconds(1'700'000'000);

struct Registro
{
    QString tipo;
    QString titulo;
    QString texto;
};

QString desescapar(const QString &t)
{
    QString r;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char('\\') || i + 1 == t.size()) {
            r += t.at(i);
            continue;
        }
        const QChar c = t.at(++i);
        r += c == QLatin1Char('t') ? QChar(QLatin1Char('\t'))
            : c == QLatin1Char('r') ? QChar(QLatin1Char('\r'))
            : c == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                                    : c;
    }
    return r;
}

// An installation with the stand-in launcher in the launcher's folder.
class Instalacao : public Cenario
{
public:
    Instalacao()
        : novoAqui(novo())
        , atualAqui(atual())
    {
        const QString destino = launcher();
        okLauncher = QFile::copy(QStringLiteral(MODLAUNCHER_ROTEIRO_PATH), destino)
            && QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString registro() const { return caminho(QStringLiteral("mensagens.txt")); }

    // Runs the launcher with `argumentos` (and extra environment); returns
    // whether it ended by itself.
    bool rodar(const QStringList &argumentos, const QHash<QString, QString> &ambiente = {})
    {
        QFile::remove(registro());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), caminho(QStringLiteral("config")));
        env.insert(QStringLiteral("MODL_TESTE_REGISTRO"), registro());
        for (auto it = ambiente.cbegin(); it != ambiente.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.setProgram(launcher());
        p.setArguments(argumentos);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start();
        if (!p.waitForStarted(30000))
            return false;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(10000);
            return false;
        }
        codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        registros.clear();
        const QString texto = QString::fromUtf8(ler(registro()));
        for (const QString &linha : texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList campos = linha.split(QLatin1Char('\t'));
            registros.append({desescapar(campos.value(0)), desescapar(campos.value(1)), desescapar(campos.value(2))});
        }
        return true;
    }

    QList<Registro> doTipo(const QString &tipo) const
    {
        QList<Registro> r;
        for (const Registro &x : registros)
            if (x.tipo == tipo)
                r.append(x);
        return r;
    }

    // Puts a module in the shared folder, signed for `release`, with a time
    // `depois` after the current module's.
    bool publicar(const QByteArray &conteudo, quint64 release, std::chrono::nanoseconds depois)
    {
        if (!escrever(novoAqui, conteudo) || !modl::assinarModulo(chaveSecreta(), novoAqui, release).isEmpty())
            return false;
        tocar(novoAqui, base + depois);
        return true;
    }

    void configurarAqui() const { configurar(novoAqui, atualAqui); }

    QString novoAqui;
    QString atualAqui;
    bool okLauncher = false;
    int codigo = -1;
    QList<Registro> registros;
};

// What the started stand-in module recorded: its working folder, then its
// arguments; empty when it was not started.
QStringList registroDoModulo(const QString &modulo, bool esperar)
{
    const QString arquivo = modulo + QStringLiteral(".args");
    if (esperar ? !QTest::qWaitFor([&] { return QFileInfo::exists(arquivo); }, 30000) : !QFileInfo::exists(arquivo))
        return {};
    QStringList linhas = QString::fromLocal8Bit(Cenario::ler(arquivo)).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

bool fifo(const QString &caminho)
{
    QFile::remove(caminho);
    return ::mkfifo(QFile::encodeName(caminho).constData(), 0644) == 0;
}

} // namespace

class TstEntrada : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { QVERIFY(QFileInfo::exists(QStringLiteral(MODLAUNCHER_ROTEIRO_PATH))); }

    void casosDoCompartilhado_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("argumentos");
        QTest::addColumn<bool>("instala");
        QTest::addColumn<bool>("inicia");     // the current module is started with //OJGDAP
        QTest::addColumn<QString>("janela");  // window shown, if any
        QTest::addColumn<QString>("aviso");   // "recusa", "falha" or "" (no message at all)
        QTest::addColumn<QString>("motivo");  // {sig}, {chave}, {tamanho} stand for this case's values
        QTest::addColumn<qulonglong>("releaseGravada"); // 0: none stored

        const QString copia = QStringLiteral("modl::TfrmCopia");
        const QString config = QStringLiteral("modl::TfrmConfiguracao");
        const QString recusa = QStringLiteral("recusa");
        QTest::newRow("primeira instalação") << "primeira" << QStringList() << true << true << copia << QString()
                                             << QString() << 3ull;
        QTest::newRow("release maior") << "maior" << QStringList() << true << true << copia << QString() << QString()
                                       << 6ull;
        QTest::newRow("mesma release reassinada com data mais nova")
            << "mesma" << QStringList() << false << true << QString() << recusa
            << "a assinatura é da release 5, e a release 5 já foi instalada; só uma release maior atualiza o sistema"
            << 5ull;
        QTest::newRow("release menor com data mais nova")
            << "menor" << QStringList() << false << true << QString() << recusa
            << "a assinatura é da release 4, e a release 5 já foi instalada; só uma release maior atualiza o sistema"
            << 5ull;
        QTest::newRow("par assinado de outro módulo")
            << "outro" << QStringList() << false << true << QString() << recusa
            << "a assinatura é do módulo \"outro.mdl.exe\", não de \"sistema.mdl.exe\"" << 0ull;
        QTest::newRow("fifo como assinatura") << "fifo-sig" << QStringList() << false << true << QString() << recusa
                                              << "arquivo de assinatura recusado: não é um arquivo comum ({sig})"
                                              << 0ull;
        QTest::newRow("fifo como chave pública")
            << "fifo-chave" << QStringList() << false << true << QString() << recusa
            << "chave pública da instalação recusada: não é um arquivo comum ({chave})" << 0ull;
        QTest::newRow("fifo como módulo") << "fifo-modulo" << QStringList() << false << true << QString() << recusa
                                          << "arquivo de atualização recusado: não é um arquivo comum" << 0ull;
        QTest::newRow("módulo esparso acima de 2 GiB")
            << "esparso" << QStringList() << false << true << QString() << recusa
            << "arquivo de atualização recusado: grande demais (2147483649 bytes; o limite é 2147483648 bytes)"
            << 0ull;
        QTest::newRow("módulo acima do limite da instalação")
            << "limite" << QStringList() << false << true << QString() << recusa
            << "arquivo de atualização recusado: grande demais ({tamanho} bytes; o limite é 1000 bytes)" << 0ull;
        QTest::newRow("assinatura acima de 4 KiB")
            << "sig-grande" << QStringList() << false << true << QString() << recusa
            << "arquivo de assinatura recusado: grande demais ({tamanho} bytes; o limite é 4096 bytes) ({sig})"
            << 0ull;
        QTest::newRow("link para módulo assinado") << "link-assinado" << QStringList() << true << true << copia
                                                   << QString() << QString() << 2ull;
        QTest::newRow("link para módulo adulterado")
            << "link-adulterado" << QStringList() << false << true << QString() << recusa
            << "a assinatura não confere com o arquivo nem com a chave pública da instalação" << 0ull;
        QTest::newRow("caminhos com espaços e acentos") << "acentos" << QStringList() << true << true << copia
                                                        << QString() << QString() << 7ull;
        QTest::newRow("chave pública num caminho com vírgula") << "virgula" << QStringList() << true << true << copia
                                                               << QString() << QString() << 1ull;
        QTest::newRow("exceção durante a atualização")
            << "excecao" << QStringList() << false << true << copia << "falha" << "std::bad_alloc" << 0ull;
        QTest::newRow("/CONFIG") << "config" << QStringList{QStringLiteral("/CONFIG")} << false << false << config
                                 << QString() << QString() << 0ull;
        QTest::newRow("argumento que o Qt consome: -reverse")
            << "config" << QStringList{QStringLiteral("-reverse")} << false << false << config << QString()
            << QString() << 0ull;
        QTest::newRow("argumento que o Qt consome: -style fusion")
            << "config" << QStringList{QStringLiteral("-style"), QStringLiteral("fusion")} << false << false
            << config << QString() << QString() << 0ull;
    }
    void casosDoCompartilhado()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, argumentos);
        QFETCH(bool, instala);
        QFETCH(bool, inicia);
        QFETCH(QString, janela);
        QFETCH(QString, aviso);
        QFETCH(QString, motivo);
        QFETCH(qulonglong, releaseGravada);

        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        if (caso == QLatin1String("acentos")) {
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("pasta compartilhada/Módulos ação")));
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("área local")));
            c.novoAqui = c.caminho(QStringLiteral("pasta compartilhada/Módulos ação/sistema à prova.mdl.exe"));
            c.atualAqui = c.caminho(QStringLiteral("área local/sistema à prova.mdl.exe"));
        }
        const QString nomeModulo = QFileInfo(c.novoAqui).fileName();
        QVERIFY(Cenario::escrever(c.atualAqui, Cenario::conteudoModulo("versão antiga")));
        Cenario::tocar(c.atualAqui, base);
        c.configurarAqui();

        // Cases about releases start from release 5 installed by this launcher.
        const bool anterior = caso == QLatin1String("maior") || caso == QLatin1String("mesma")
            || caso == QLatin1String("menor");
        if (anterior) {
            const QByteArray v5 = Cenario::conteudoModulo("release 5");
            QVERIFY(c.publicar(v5, 5, 3600s));
            QVERIFY(c.rodar({}));
            QCOMPARE(Cenario::ler(c.atualAqui), v5);
            QCOMPARE(modl::ConfigLauncher(c.launcher()).releaseInstalada(nomeModulo), std::optional<quint64>(5));
            QVERIFY(!registroDoModulo(c.atualAqui, true).isEmpty());
            QVERIFY(QFile::remove(c.atualAqui + QStringLiteral(".args")));
        }

        QHash<QString, QString> ambiente;
        QString tamanho;
        const QString sig = modl::caminhoAssinatura(c.novoAqui);
        const QByteArray publicado = Cenario::conteudoModulo("publicado: " + caso.toUtf8());
        if (caso == QLatin1String("primeira")) {
            QVERIFY(c.publicar(publicado, 3, 3600s));
        } else if (caso == QLatin1String("maior")) {
            QVERIFY(c.publicar(publicado, 6, 7200s));
        } else if (caso == QLatin1String("mesma")) {
            QVERIFY(c.publicar(publicado, 5, 7200s));
        } else if (caso == QLatin1String("menor")) {
            QVERIFY(c.publicar(publicado, 4, 7200s));
        } else if (caso == QLatin1String("outro")) {
            // Another module signed with the same key, copied over this one with its signature.
            const QString outro = c.caminho(QStringLiteral("compartilhado/outro.mdl.exe"));
            QVERIFY(Cenario::escrever(outro, publicado));
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), outro, 99).isEmpty());
            QVERIFY(QFile::copy(outro, c.novoAqui));
            QVERIFY(QFile::copy(modl::caminhoAssinatura(outro), sig));
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("fifo-sig")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(fifo(sig));
        } else if (caso == QLatin1String("fifo-chave")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(fifo(c.chavePublica()));
        } else if (caso == QLatin1String("fifo-modulo")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(fifo(c.novoAqui));
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("esparso")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(QFile::resize(c.novoAqui, qint64(2) * 1024 * 1024 * 1024 + 1)); // a hole: no disk used
            Cenario::tocar(c.novoAqui, base + 3600s);
        } else if (caso == QLatin1String("limite")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")),
                                      "MODULE_MAX_BYTES=1000\n"));
            tamanho = QString::number(publicado.size());
        } else if (caso == QLatin1String("sig-grande")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            // Still a valid signature when read; refused for its size alone.
            const QByteArray texto = Cenario::ler(sig) + QByteArray(5000, '\n');
            QVERIFY(Cenario::escrever(sig, texto));
            tamanho = QString::number(texto.size());
        } else if (caso == QLatin1String("link-assinado") || caso == QLatin1String("link-adulterado")) {
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("builds")));
            const QString alvo = c.caminho(QStringLiteral("builds/sistema.mdl.exe"));
            QVERIFY(Cenario::escrever(alvo, publicado));
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), alvo, 2).isEmpty());
            if (caso == QLatin1String("link-adulterado"))
                QVERIFY(Cenario::escrever(alvo, Cenario::conteudoModulo("adulterado")));
            QVERIFY(QFile::link(alvo, c.novoAqui));
            QVERIFY(QFile::link(modl::caminhoAssinatura(alvo), sig));
            Cenario::tocar(alvo, base + 3600s);
        } else if (caso == QLatin1String("acentos")) {
            QVERIFY(c.publicar(publicado, 7, 3600s));
        } else if (caso == QLatin1String("virgula")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            QVERIFY(QDir(c.dir.path()).mkpath(QStringLiteral("launcher/chaves, 2024")));
            QVERIFY(QFile::rename(c.chavePublica(), c.caminho(QStringLiteral("launcher/chaves, 2024/modulos.pub"))));
            QVERIFY(Cenario::escrever(c.caminho(QStringLiteral("launcher/modlauncher.ini")),
                                      "MODULE_PUBLIC_KEY=chaves, 2024/modulos.pub\n"));
        } else if (caso == QLatin1String("excecao")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
            ambiente.insert(QStringLiteral("MODL_TESTE_FALHA"), QStringLiteral("bad_alloc"));
        } else if (caso == QLatin1String("config")) {
            QVERIFY(c.publicar(publicado, 1, 3600s));
        } else {
            QFAIL("caso desconhecido");
        }
        motivo.replace(QLatin1String("{sig}"), sig)
            .replace(QLatin1String("{chave}"), c.chavePublica())
            .replace(QLatin1String("{tamanho}"), tamanho);

        const QByteArray antes = Cenario::ler(c.atualAqui);
        QVERIFY2(c.rodar(argumentos, ambiente), "o launcher não terminou sozinho");
        QCOMPARE(c.codigo, 0);
        QCOMPARE(c.doTipo(QStringLiteral("falha-do-roteiro")).size(), 0);

        // Installed or not.
        QCOMPARE(Cenario::ler(c.atualAqui), instala ? publicado : antes);
        QVERIFY(!QFileInfo(c.atualAqui).isSymLink());
        const auto gravada = modl::ConfigLauncher(c.launcher()).releaseInstalada(nomeModulo);
        QCOMPARE(gravada.value_or(0), quint64(releaseGravada));

        // The window shown.
        const auto janelas = c.doTipo(QStringLiteral("janela"));
        QCOMPARE(janelas.size(), janela.isEmpty() ? 0 : 1);
        if (!janela.isEmpty())
            QCOMPARE(janelas.first().texto, janela);
        if (janela == QLatin1String("modl::TfrmConfiguracao")) {
            // Qt's own texts are Portuguese.
            const auto idioma = c.doTipo(QStringLiteral("idioma"));
            QCOMPARE(idioma.size(), 1);
            QCOMPARE(idioma.first().titulo, QStringLiteral("pt_BR"));
            QCOMPARE(idioma.first().texto, QStringLiteral("Cancelar"));
        }

        // The message.
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        QCOMPARE(c.doTipo(QStringLiteral("erro")).size(), 0);
        QCOMPARE(avisos.size(), aviso.isEmpty() ? 0 : 1);
        if (!aviso.isEmpty()) {
            QCOMPARE(avisos.first().titulo, QStringLiteral("Atenção"));
            const QString esperado = aviso == QLatin1String("recusa") ? modl::textoAssinaturaRecusada(c.novoAqui, motivo)
                                                                      : modl::textoAtualizacaoFalhou(c.novoAqui, motivo);
            QCOMPARE(avisos.first().texto, esperado);
        }

        // Which module started: the current one, from its own folder, or none.
        const QStringList modulo = registroDoModulo(c.atualAqui, inicia);
        if (inicia)
            QCOMPARE(modulo, (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
        else
            QCOMPARE(modulo, QStringList());
        QVERIFY(!QFileInfo::exists(c.novoAqui + QStringLiteral(".args")));
    }

    // A file put in the checked file's place between the check and the copy
    // is never installed: renamed over it, the checked file (still open) is
    // what gets copied; rewritten in place, the copy sees other bytes and
    // installs nothing.
    void trocaEntreVerificacaoECopia_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("instala");
        QTest::newRow("outro arquivo renomeado sobre o verificado") << QStringLiteral("renomear") << true;
        QTest::newRow("verificado reescrito no lugar") << QStringLiteral("reescrever") << false;
    }
    void trocaEntreVerificacaoECopia()
    {
        QFETCH(QString, modo);
        QFETCH(bool, instala);
        Instalacao c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QVERIFY(c.okLauncher);
        const QByteArray antigo = Cenario::conteudoModulo("versão antiga");
        QVERIFY(Cenario::escrever(c.atualAqui, antigo));
        Cenario::tocar(c.atualAqui, base);
        c.configurarAqui();
        const QByteArray assinado = Cenario::conteudoModulo("assinado");
        QVERIFY(c.publicar(assinado, 2, 3600s));
        // Same size, so only the bytes tell them apart.
        QByteArray intruso = assinado;
        intruso.replace("assinado", "intrusos");
        QCOMPARE(intruso.size(), assinado.size());
        const QString substituto = c.caminho(QStringLiteral("compartilhado/intruso"));
        QVERIFY(Cenario::escrever(substituto, intruso));

        QVERIFY(c.rodar({}, {{QStringLiteral("MODL_TESTE_TROCA"), modo},
                             {QStringLiteral("MODL_TESTE_ALVO"), c.novoAqui},
                             {QStringLiteral("MODL_TESTE_SUBSTITUTO"), substituto}}));
        QCOMPARE(c.doTipo(QStringLiteral("falha-do-roteiro")).size(), 0);
        QCOMPARE(Cenario::ler(c.novoAqui), intruso); // the swap did happen
        QCOMPARE(Cenario::ler(c.atualAqui), instala ? assinado : antigo);
        QCOMPARE(modl::ConfigLauncher(c.launcher()).releaseInstalada(QStringLiteral("sistema.mdl.exe")).value_or(0),
                 quint64(instala ? 2 : 0));
        const auto avisos = c.doTipo(QStringLiteral("aviso"));
        if (instala) {
            QCOMPARE(avisos.size(), 0);
        } else {
            QCOMPARE(avisos.size(), 1);
            QCOMPARE(avisos.first().texto,
                     modl::textoAssinaturaRecusada(c.novoAqui,
                                                   QStringLiteral("o arquivo de atualização mudou depois de verificado")));
        }
        QCOMPARE(registroDoModulo(c.atualAqui, true),
                 (QStringList{QFileInfo(c.atualAqui).absolutePath(), QStringLiteral("//OJGDAP")}));
    }
};
RH_TEST(TstEntrada)
#include "tst_entrada.moc"
