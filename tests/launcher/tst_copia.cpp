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
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo()).isEmpty());
        const modl::Verificacao v = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY2(v.ok, qPrintable(v.motivo));
        QCOMPARE(v.conteudo, conteudo);
        // One changed byte anywhere fails.
        QByteArray alterado = conteudo;
        alterado[alterado.size() / 2] = char(alterado[alterado.size() / 2] ^ 1);
        QVERIFY(Cenario::escrever(c.novo(), alterado));
        const modl::Verificacao w = modl::verificarModulo(c.novo(), c.chavePublica());
        QVERIFY(!w.ok);
        QVERIFY(w.conteudo.isEmpty());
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
        QCOMPARE(modsign({QStringLiteral("sign"), sk, c.novo()}), 0);
        QVERIFY(QFileInfo::exists(c.novo() + QStringLiteral(".sig")));
        QCOMPARE(modsign({QStringLiteral("verify"), pk, c.novo()}), 0);
        QVERIFY(modl::verificarModulo(c.novo(), pk).ok);
        // The launcher's own key did not sign it.
        QCOMPARE(modsign({QStringLiteral("verify"), c.chavePublica(), c.novo()}, &saida), 1);
        QVERIFY(saida.contains(QStringLiteral("não confere")));
        QCOMPARE(modsign({QStringLiteral("sign"), sk}), 2);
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
        const QString erro = modl::instalarModulo({c.novo(), novo, tempo}, c.atual());
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(aberto.readAll(), antigo);
        QCOMPARE(Cenario::ler(c.atual()), novo);
        QCOMPARE(QFileInfo(c.atual()).lastModified(), tempo);
        const auto p = QFileInfo(c.atual()).permissions();
        QVERIFY(p & QFile::ExeOwner);
        QVERIFY(p & QFile::ExeGroup);
        QVERIFY(!(p & QFile::ExeOther)); // not readable by others before, not runnable by them now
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
        const QString erro = modl::instalarModulo({c.novo(), QByteArray(1024 * 1024, 'x'), QDateTime()}, c.atual());
        setrlimit(RLIMIT_FSIZE, &anterior);
        std::signal(SIGXFSZ, sinalAnterior);
        QVERIFY(!erro.isEmpty());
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
        modl::TfrmCopia frm({c.novo(), novo, QDateTime()}, destino);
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
