// Signatures, the release tool and the installation of a verified module.
#include "cenario.h"

#include "launcher/assinatura.h"
#include "launcher/copiamodulo.h"
#include "launcher/frmcopia.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTest>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

QStringList arquivosDaPasta(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext())
        r << QFileInfo(it.next()).fileName();
    r.sort();
    return r;
}

int modsign(const QStringList &argumentos, QString *saida = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(MODSIGN_PATH), argumentos);
    if (!p.waitForFinished(60000))
        return -1;
    if (saida)
        *saida = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TstCopia : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chaveSecretaSoDoDonoENaoSobrescreve()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        QCOMPARE(QFileInfo(c.chaveSecreta()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray secreta = Cenario::ler(c.chaveSecreta());
        const QByteArray publica = Cenario::ler(c.chavePublica());
        QVERIFY(!modl::gerarChaves(c.chaveSecreta(), c.caminho(QStringLiteral("chaves/nova.pub"))).isEmpty());
        QVERIFY(!modl::gerarChaves(c.caminho(QStringLiteral("chaves/nova.key")), c.chavePublica()).isEmpty());
        QCOMPARE(Cenario::ler(c.chaveSecreta()), secreta);
        QCOMPARE(Cenario::ler(c.chavePublica()), publica);
        QVERIFY(!QFileInfo::exists(c.caminho(QStringLiteral("chaves/nova.key"))));
    }

    void verificacaoDevolveOsBytesAssinados()
    {
        Cenario c;
        const QByteArray conteudo = Cenario::conteudoModulo("v1");
        QVERIFY(Cenario::escrever(c.novo(), conteudo));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 3).isEmpty());
        const modl::Verificacao v = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY2(v.ok, qPrintable(v.motivo));
        QCOMPARE(v.modulo, QStringLiteral("sistema.mdl.exe"));
        QCOMPARE(v.release, quint64(3));
        QCOMPARE(v.tamanho, qint64(conteudo.size()));
        // The checked file is handed over still open.
        QVERIFY(v.arquivo && v.arquivo->seek(0));
        QCOMPARE(v.arquivo->readAll(), conteudo);
        // One changed byte anywhere fails.
        QByteArray alterado = conteudo;
        alterado[alterado.size() / 2] = char(alterado[alterado.size() / 2] ^ 1);
        QVERIFY(Cenario::escrever(c.novo(), alterado));
        const modl::Verificacao w = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY(!w.ok);
        QVERIFY(!w.arquivo);
    }

    void ferramentaDeAssinaturaPontaAPonta()
    {
        Cenario c;
        const QString sk = c.caminho(QStringLiteral("chaves/inst.key"));
        const QString pk = c.caminho(QStringLiteral("chaves/inst.pub"));
        QString saida;
        QCOMPARE(modsign({QStringLiteral("keygen"), sk, pk}, &saida), 0);
        QCOMPARE(modsign({QStringLiteral("keygen"), sk, pk}, &saida), 1); // never overwrites a key
        QVERIFY(saida.contains(sk));
        QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("release")));
        QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo(), QStringLiteral("42")}), 0);
        QVERIFY(QFileInfo::exists(c.novo() + QStringLiteral(".sig")));
        QCOMPARE(modsign({QStringLiteral("verify"), pk, c.novo()}, &saida), 0);
        QVERIFY2(saida.contains(QStringLiteral("módulo: sistema.mdl.exe\n")), qPrintable(saida));
        QVERIFY2(saida.contains(QStringLiteral("release: 42\n")), qPrintable(saida));
        QVERIFY(modl::verificarModulo(c.novo(), pk).ok);
        // The signature file says what it is for, in plain text.
        const QByteArray sig = Cenario::ler(c.novo() + QStringLiteral(".sig"));
        QVERIFY2(sig.startsWith("module=sistema.mdl.exe\nrelease=42\nsignature="), sig.constData());
        // The launcher's own key did not sign it.
        QCOMPARE(modsign({QStringLiteral("verify"), c.chavePublica(), c.novo()}, &saida), 1);
        QVERIFY(saida.contains(QStringLiteral("não confere")));
        QCOMPARE(modsign({QStringLiteral("sign"), sk}), 2);
        QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo()}), 2); // the release is required
        for (const char *invalida : {"0", "-1", "7a", "1.5", "", "99999999999999999999999"}) {
            QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo(), QString::fromLatin1(invalida)}, &saida), 1);
            QVERIFY2(saida.contains(QStringLiteral("release inválida")), qPrintable(saida));
        }
        QVERIFY(modl::verificarModulo(c.novo(), pk).release == 42); // a refused signing leaves the last one
    }

    void instalacaoTrocaOArquivoInteiro()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        const QByteArray novo = Cenario::conteudoModulo("novo") + QByteArray(200000, 'n');
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        QVERIFY(QFile::setPermissions(c.atual(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                      | QFile::WriteUser | QFile::ReadGroup));
        // A program still running from the old file keeps reading the old bytes:
        // the new file replaces it by rename, never by rewriting it in place.
        QFile aberto(c.atual());
        QVERIFY(aberto.open(QIODevice::ReadOnly));
        const QDateTime tempo = QDateTime::fromMSecsSinceEpoch(1'650'000'000'123);
        const modl::ResultadoCopia r = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), novo, tempo), c.atual());
        QVERIFY2(r.instalado, qPrintable(r.erro));
        QCOMPARE(aberto.readAll(), antigo);
        QCOMPARE(Cenario::ler(c.atual()), novo);
        QCOMPARE(QFileInfo(c.atual()).lastModified(), tempo);
        const auto p = QFileInfo(c.atual()).permissions();
        QVERIFY(p & QFile::ExeOwner);
        QVERIFY(p & QFile::ExeGroup);
        QVERIFY(!(p & QFile::ExeOther)); // not readable by others before, not runnable by them now
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))), QStringList{QStringLiteral("sistema.mdl.exe")});
    }

    // The copy digests what it writes; bytes other than the checked ones are
    // never installed, whether changed in place, grown or shrunk.
    void fonteDiferenteDaVerificadaNaoInstala_data()
    {
        QTest::addColumn<QByteArray>("fonte");
        const QByteArray verificado = QByteArray(3 * 1024 * 1024, 'v');
        QByteArray umByte = verificado;
        umByte[2 * 1024 * 1024 + 5] = 'x';
        QTest::newRow("um byte trocado") << umByte;
        QTest::newRow("cresceu") << verificado + "x";
        QTest::newRow("encolheu") << verificado.left(verificado.size() - 1);
    }
    void fonteDiferenteDaVerificadaNaoInstala()
    {
        QFETCH(QByteArray, fonte);
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        modl::ModuloVerificado m = Cenario::moduloDeBytes(c.novo(), QByteArray(3 * 1024 * 1024, 'v'), QDateTime());
        auto trocada = std::make_shared<QBuffer>();
        trocada->setData(fonte);
        QVERIFY(trocada->open(QIODevice::ReadOnly));
        m.fonte = trocada;
        const modl::ResultadoCopia r = modl::instalarModulo(m, c.atual());
        QVERIFY(!r.instalado);
        QVERIFY(r.conteudoMudou);
        QCOMPARE(r.erro, QStringLiteral("o arquivo de atualização mudou depois de verificado"));
        QCOMPARE(Cenario::ler(c.atual()), antigo);
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))), QStringList{QStringLiteral("sistema.mdl.exe")});
    }

#ifdef Q_OS_LINUX
    void copiaInterrompidaPreservaOAtual()
    {
        Cenario c;
        const QByteArray antigo = Cenario::conteudoModulo("antigo");
        QVERIFY(Cenario::escrever(c.atual(), antigo));
        const QDateTime tempoAntigo = QFileInfo(c.atual()).lastModified();
        // The disk "fills up" in the middle of the copy.
        rlimit anterior{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &anterior), 0);
        const auto sinalAnterior = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = anterior;
        limite.rlim_cur = 64 * 1024;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        const modl::ResultadoCopia r
            = modl::instalarModulo(Cenario::moduloDeBytes(c.novo(), QByteArray(1024 * 1024, 'x'), QDateTime()), c.atual());
        setrlimit(RLIMIT_FSIZE, &anterior);
        std::signal(SIGXFSZ, sinalAnterior);
        QVERIFY(!r.instalado);
        QVERIFY(!r.erro.isEmpty());
        QCOMPARE(Cenario::ler(c.atual()), antigo);
        QCOMPARE(QFileInfo(c.atual()).lastModified(), tempoAntigo);
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))), QStringList{QStringLiteral("sistema.mdl.exe")});
    }
#endif

    void janelaDeCopiaCopiaAoAtivarEFecha_data()
    {
        QTest::addColumn<bool>("destinoValido");
        QTest::newRow("copia") << true;
        QTest::newRow("falha de cópia não é mostrada") << false;
    }
    void janelaDeCopiaCopiaAoAtivarEFecha()
    {
        QFETCH(bool, destinoValido);
        Cenario c;
        const QByteArray novo = Cenario::conteudoModulo("novo");
        QVERIFY(Cenario::escrever(c.atual(), "antigo"));
        const QString destino = destinoValido ? c.atual() : c.caminho(QStringLiteral("não/existe/sistema.mdl.exe"));
        modl::TfrmCopia frm(Cenario::moduloDeBytes(c.novo(), novo, QDateTime()), destino);
        QCOMPARE(frm.windowTitle(), QStringLiteral("Copiando..."));
        QVERIFY(!(frm.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(frm.windowFlags() & Qt::WindowSystemMenuHint));
        const auto *texto = frm.findChild<QLabel *>(QStringLiteral("lblAguarde"));
        QVERIFY(texto);
        QCOMPARE(texto->text(), QStringLiteral("Aguarde enquanto seu sistema é atualizado......."));
        QVERIFY(!frm.terminou()); // nothing happens before the window is active
        QCOMPARE(Cenario::ler(c.atual()), QByteArray("antigo"));

        frm.show();
        QVERIFY(QTest::qWaitForWindowActive(&frm));
        QTRY_VERIFY_WITH_TIMEOUT(frm.isHidden(), 30000);
        QVERIFY(frm.terminou());
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(frm.copiou(), destinoValido);
        QCOMPARE(Cenario::ler(c.atual()), destinoValido ? novo : QByteArray("antigo"));
    }
};
RH_TEST(TstCopia)
#include "tst_copia.moc"
