// The start of the launcher: when to copy, what is copied, what is started.
#include "cenario.h"
#include "mensagensroteiro.h"

#include "launcher/aplicacao.h"
#include "launcher/frmcopia.h"
#include "launcher/inicio.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

using namespace std::chrono_literals;
using modl::InicioLauncher;

namespace {

// One run of the start with the production update job, copy window and
// process start, each wrapped to record that it happened.
struct Execucao
{
    // The launcher gets a pointer to this object and the update step a reference, so the warnings,
    // errors and copy windows of a run end up in one list. Records add up, so a second start that
    // is to be judged alone needs a new Execucao.
    MensagensRoteiro mensagens;
    // Paths handed to the start step, noted before the process is launched. An entry proves that a
    // start was asked for, even with an empty path or a missing file; that the module really ran
    // is shown by registroDoModulo.
    QStringList iniciados;

    // Copy windows shown.
    QStringList copias() const
    {
        // Built from the text of the "janela" records, which for the copy window is its class
        // name, "modl::TfrmCopia". An empty list means that no window opened.
        QStringList r;
        for (const Registro &j : mensagens.doTipo(QStringLiteral("janela")))
            r << j.texto;
        return r;
    }

    // The files, times and configuration of c have to be ready before this call, because
    // executar() runs the whole start at once and its result is returned as it comes. One window
    // answer is queued per call; a run that shows no window has no use for it.
    InicioLauncher::Resultado rodar(const Cenario &c, const QStringList &argumentos = {})
    {
        // The copy window runs its real modal loop and closes itself.
        mensagens.roteiros.enqueue(&MensagensRoteiro::modalDeVerdade);
        InicioLauncher inicio(c.launcher(), argumentos,
                              {&mensagens,
                               [&](const modl::PedidoAtualizacao &p, std::chrono::milliseconds prazo) {
                                   // The same mensagens goes in here, so what the update reports
                                   // and the window it opens are recorded beside the launcher's
                                   // own warnings. The deadline is the launcher's, passed on
                                   // unchanged.
                                   return modl::atualizarComJanela(p, mensagens, prazo);
                               },
                               [&](const QString &m) {
                                   // Noted first, so the entry is there even if the launch below
                                   // fails.
                                   iniciados << m;
                                   modl::iniciarModulo(m);
                               }});
        return inicio.executar();
    }
};

// What the started module recorded: its working folder, then its arguments.
QStringList registroDoModulo(const QString &modulo)
{
    // The module is a separate process, so its record can appear some time after the launcher has
    // finished; qWaitFor polls for it for up to 30 seconds while events keep being processed. On a
    // timeout the caller gets a one-line list, so its comparison fails with a readable text.
    const QString arquivo = modulo + QStringLiteral(".args");
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(arquivo); }, 30000))
        return {QStringLiteral("<o módulo não foi iniciado>")};
    QString texto = QString::fromLocal8Bit(Cenario::ler(arquivo));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    // A record that ends in a newline, such as "pasta\n//OJGDAP\n", splits into three parts, the
    // last one empty. One empty part is dropped; an empty argument before it would stay visible.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Files of a folder, apart from what the started stand-in module records.
QStringList arquivosDaPasta(const QString &pasta)
{
    QStringList r;
    // Subfolders are not entered, but hidden and system files are listed, so a temporary file left
    // behind by a copy would show up in the comparison.
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        const QString nome = QFileInfo(it.next()).fileName();
        if (!nome.contains(QLatin1String(".args")))
            r << nome;
    }
    // The iterator promises no order, and the caller compares with a fixed list.
    r.sort();
    return r;
}

// A fixed whole second, so that the offsets added to it decide which file is newer: base + 3600s
// is one hour after base, whatever the clock says when the test runs.
const std::chrono::nanoseconds base = std::chrono::seconds(1'700'000'000);

} // namespace

// The tests share no state: each builds its own Cenario, fills it and starts the launcher through
// Execucao. The order of the filling matters: a file's contents and signature are written first
// and its time is set last, because writing a file gives it a new time.
class TstInicio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The path is fixed when the test is built. Checking it before each row makes a missing file
    // fail here, before a module is started.
    void init() { QVERIFY(QFileInfo::exists(QStringLiteral(ARGV_REGISTRO_PATH))); }

    void naoCopiaQuandoAtualNaoEhMaisAntigo_data()
    {
        // Positive values make the installed file the newer one. Zero is the boundary: equal times
        // must not lead to a copy.
        QTest::addColumn<qint64>("atualMenosNovoMs");
        QTest::newRow("mesma data") << qint64(0);
        QTest::newRow("atual copiado à mão depois do novo") << qint64(60'000);
    }
    void naoCopiaQuandoAtualNaoEhMaisAntigo()
    {
        QFETCH(qint64, atualMenosNovoMs);
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        const QByteArray novo = Cenario::conteudoModulo("novo");
        const QByteArray atual = Cenario::conteudoModulo("atual");
        QVERIFY(Cenario::escrever(c.novo(), novo));
        QVERIFY(Cenario::escrever(c.atual(), atual));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 1).isEmpty()); // only the times hold it back
        Cenario::tocar(c.novo(), base);
        // With 60'000 the installed file is dated base + 60 s against base for the published one;
        // with 0 both carry the same instant.
        Cenario::tocar(c.atual(), base + std::chrono::milliseconds(atualMenosNovoMs));
        c.configurar(c.novo(), c.atual());

        Execucao e;
        QCOMPARE(e.rodar(c), InicioLauncher::Resultado::Encerrar);
        // Covers windows, warnings and errors together: a start with nothing to update is silent.
        QCOMPARE(e.mensagens.registros.size(), 0);
        QCOMPARE(e.copias(), QStringList());
        QCOMPARE(Cenario::ler(c.atual()), atual);
        QCOMPARE(e.iniciados, QStringList{c.atual()});
        // Comparing the whole list checks the working folder, the argument and that nothing
        // follows it.
        QCOMPARE(registroDoModulo(c.atual()), (QStringList{QFileInfo(c.atual()).absolutePath(), QStringLiteral("//OJGDAP")}));
    }

    void copiaModuloAssinadoMaisNovoEInicia()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        const QByteArray novo = Cenario::conteudoModulo("versão nova");
        QVERIFY(Cenario::escrever(c.novo(), novo));
        QVERIFY(c.instalarAMao(c.atual(), Cenario::conteudoModulo("versão antiga"), 1));
        // Leaves the installed file without execute permission (rw-r--r--), so the execute bits
        // checked after the copy cannot be left over from it.
        QVERIFY(QFile::setPermissions(c.atual(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                      | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 2).isEmpty());
        // The new file's time has sub-millisecond digits the copy cannot keep.
        Cenario::tocar(c.atual(), base);
        // 123456789 ns is 123.456789 ms: the copy keeps 123 ms and loses the last 456789 ns. The
        // published file stays a fraction newer on disk, and the second start below must still
        // treat the two as equal.
        Cenario::tocar(c.novo(), base + 3600s + 123456789ns);
        c.configurar(c.novo(), c.atual());

        Execucao e;
        QCOMPARE(e.rodar(c), InicioLauncher::Resultado::Encerrar);
        QCOMPARE(e.mensagens.doTipo(QStringLiteral("aviso")).size(), 0);
        QCOMPARE(e.mensagens.doTipo(QStringLiteral("erro")).size(), 0);
        const auto janelas = e.mensagens.doTipo(QStringLiteral("janela"));
        QCOMPARE(janelas.size(), 1);
        QCOMPARE(janelas.first().texto, QStringLiteral("modl::TfrmCopia"));
        QCOMPARE(janelas.first().titulo, QStringLiteral("Copiando..."));

        QCOMPARE(Cenario::ler(c.atual()), novo);
        // QDateTime counts in whole milliseconds, so the lost digits do not show in this
        // comparison.
        QCOMPARE(QFileInfo(c.atual()).lastModified(), QFileInfo(c.novo()).lastModified());
        QVERIFY(QFileInfo(c.atual()).isExecutable());
        // isExecutable() answers for the user running the test; this looks at the bit that lets
        // accounts outside the owner and group start the installed copy.
        QVERIFY(QFileInfo(c.atual()).permissions() & QFile::ExeOther);
        // Beside it, the signature it was installed with: the floor of later updates.
        QCOMPARE(arquivosDaPasta(c.caminho(QStringLiteral("local"))),
                 (QStringList{QStringLiteral("sistema.mdl.exe"), QStringLiteral("sistema.mdl.exe.sig")}));
        // The record is read back in its installed form and tied to the new bytes through release,
        // size and digest. A signature left over from release 1 would already differ in the
        // release.
        const auto registro = modl::lerArquivoAssinatura(modl::caminhoAssinatura(c.atual()),
                                                         modl::FormaAssinatura::Instalada);
        QVERIFY2(registro.ok, qPrintable(registro.motivo));
        QCOMPARE(registro.assinatura.release, quint64(2));
        QCOMPARE(registro.assinatura.tamanho, qint64(novo.size()));
        QCOMPARE(registro.assinatura.resumo, Cenario::resumo(novo));
        QCOMPARE(e.iniciados, QStringList{c.atual()});
        QCOMPARE(registroDoModulo(c.atual()), (QStringList{QFileInfo(c.atual()).absolutePath(), QStringLiteral("//OJGDAP")}));

        // The installed copy now counts as up to date: a second start copies nothing.
        Execucao segunda;
        // Uses the same Cenario, with the files as the first start left them, but a new Execucao,
        // so that the empty lists below speak of this start alone.
        segunda.rodar(c);
        QCOMPARE(segunda.copias(), QStringList());
        QCOMPARE(segunda.mensagens.registros.size(), 0);
    }

    void assinaturaRecusadaNaoCopia_data()
    {
        // Selects the one thing the test spoils. The reason is given beside it so that a refusal
        // on other grounds does not pass.
        QTest::addColumn<QString>("defeito");
        QTest::addColumn<QString>("motivo"); // part of the reason the warning must give
        QTest::newRow("sem assinatura") << QStringLiteral("sem-sig") << QStringLiteral("arquivo de assinatura não encontrado");
        QTest::newRow("módulo trocado depois de assinado") << QStringLiteral("alterado") << QStringLiteral("não confere");
        QTest::newRow("assinado por outra chave") << QStringLiteral("outra-chave") << QStringLiteral("não confere");
        QTest::newRow("assinatura de outro módulo") << QStringLiteral("outro-modulo")
                                                     << QStringLiteral("a assinatura é do módulo \"outro.mdl.exe\", não de \"sistema.mdl.exe\"");
        QTest::newRow("assinatura ilegível") << QStringLiteral("lixo") << QStringLiteral("formato inválido");
        QTest::newRow("assinatura no formato anterior, sem módulo nem release")
            << QStringLiteral("formato-anterior") << QStringLiteral("arquivo de assinatura com formato inválido: linha desconhecida");
        QTest::newRow("assinatura vazia") << QStringLiteral("vazia") << QStringLiteral("formato inválido");
        QTest::newRow("chave pública ausente") << QStringLiteral("sem-chave") << QStringLiteral("chave pública da instalação não encontrada");
        QTest::newRow("chave pública ilegível") << QStringLiteral("chave-lixo") << QStringLiteral("chave pública da instalação com formato inválido");
        // Of unknown release: the file times alone would let an older one in.
        QTest::newRow("módulo atual sem assinatura ao lado e nada registrado")
            << QStringLiteral("atual-sem-sig")
            << QStringLiteral("não há assinatura ao lado do módulo instalado nem release registrada para este usuário: "
                              "copie a assinatura publicada com a release instalada para {sig-atual}");
    }
    // Starts from a signed and newer release 2 over an installed release 1, then spoils one thing.
    // The launcher must warn once, leave the installed file and its signature situation as they
    // were, and start that file.
    void assinaturaRecusadaNaoCopia()
    {
        QFETCH(QString, defeito);
        QFETCH(QString, motivo);
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        const QByteArray novo = Cenario::conteudoModulo("versão nova");
        const QByteArray atual = Cenario::conteudoModulo("versão antiga");
        QVERIFY(Cenario::escrever(c.novo(), novo));
        // Release 1, put in place by hand with its signature; release 2 is published.
        QVERIFY(c.instalarAMao(c.atual(), atual, 1));
        // 0 is what releaseDaAssinatura must give when no signature lies beside the module, so the
        // comparison at the end also shows that the refused update did not put one there.
        const quint64 releaseAoLado = defeito == QLatin1String("atual-sem-sig") ? 0 : 1;
        if (releaseAoLado == 0)
            QVERIFY(QFile::remove(modl::caminhoAssinatura(c.atual())));
        // The path is known only once the Cenario exists, so the data row carries a placeholder.
        // Reasons without it pass through unchanged.
        motivo.replace(QLatin1String("{sig-atual}"), modl::caminhoAssinatura(c.atual()));
        const QString sig = modl::caminhoAssinatura(c.novo());
        if (defeito != QLatin1String("sem-sig"))
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 2).isEmpty());
        if (defeito == QLatin1String("alterado")) {
            // One byte more after signing: the signature is still well formed, but the contents no
            // longer match what it describes.
            QVERIFY(Cenario::escrever(c.novo(), novo + "x"));
        } else if (defeito == QLatin1String("outra-chave")) {
            const QString sk = c.caminho(QStringLiteral("chaves/outra.key"));
            QVERIFY(modl::gerarChaves(sk, c.caminho(QStringLiteral("chaves/outra.pub"))).isEmpty());
            // Signs the module again with a second key pair, while the installation keeps the
            // public key of the first.
            QVERIFY(modl::assinarModulo(sk, c.novo(), 2).isEmpty());
        } else if (defeito == QLatin1String("outro-modulo")) {
            const QString outro = c.caminho(QStringLiteral("compartilhado/outro.mdl.exe"));
            QVERIFY(Cenario::escrever(outro, atual));
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), outro, 2).isEmpty());
            // QFile::copy does not overwrite, so the signature of sistema.mdl.exe has to go first.
            // The one put in its place is valid, but for outro.mdl.exe, hence a reason that names
            // both modules.
            QVERIFY(QFile::remove(sig));
            QVERIFY(QFile::copy(modl::caminhoAssinatura(outro), sig));
        } else if (defeito == QLatin1String("lixo")) {
            QVERIFY(Cenario::escrever(sig, "isto não é uma assinatura\n"));
        } else if (defeito == QLatin1String("formato-anterior")) {
            // A single line of 88 Base64 characters (64 bytes) with no module or release fields,
            // so the reader meets a line it does not know.
            QVERIFY(Cenario::escrever(sig, QByteArray(64, 's').toBase64() + "\n"));
        } else if (defeito == QLatin1String("vazia")) {
            // The file exists but has no bytes, so the expected reason is the format and not a
            // missing signature.
            QVERIFY(Cenario::escrever(sig, ""));
        } else if (defeito == QLatin1String("sem-chave")) {
            // The signature itself is good here; what is lacking is the key to check it with.
            QVERIFY(QFile::remove(c.chavePublica()));
        } else if (defeito == QLatin1String("chave-lixo")) {
            QVERIFY(Cenario::escrever(c.chavePublica(), "AAAA\n"));
        }
        Cenario::tocar(c.atual(), base);
        // Set after the spoiling, which rewrites the module in some rows. With the update one hour
        // newer, the times call for a copy and the refusal has to come from the signatures or the
        // key.
        Cenario::tocar(c.novo(), base + 3600s);
        c.configurar(c.novo(), c.atual());

        Execucao e;
        QCOMPARE(e.rodar(c), InicioLauncher::Resultado::Encerrar);
        const auto avisos = e.mensagens.doTipo(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(e.mensagens.doTipo(QStringLiteral("erro")).size(), 0);
        const Registro &r = avisos.first();
        QCOMPARE(r.titulo, QStringLiteral("Atenção"));
        // The fixed part ends with the path and a carriage return; the reason after it differs by
        // row and is checked on its own below.
        QVERIFY2(r.texto.startsWith(QStringLiteral("Não foi possível atualizar o sistema, pois a assinatura do arquivo "
                                                   "de atualização não foi confirmada!\rSerá executada a versão não "
                                                   "atualizada do sistema!\r\rArquivo: ")
                                    + c.novo() + QLatin1Char('\r')),
                 qPrintable(r.texto));
        QVERIFY2(r.texto.contains(motivo), qPrintable(r.texto));
        QCOMPARE(Cenario::ler(c.atual()), atual);
        QCOMPARE(Cenario::releaseDaAssinatura(c.atual()), releaseAoLado);
        QCOMPARE(e.iniciados, QStringList{c.atual()});
        // value(1) gives an empty string when the list is too short, so a module that did not
        // start fails the comparison instead of tripping an index check.
        QCOMPARE(registroDoModulo(c.atual()).value(1), QStringLiteral("//OJGDAP"));
    }

    void arquivoAusenteAvisaEIniciaAtual_data()
    {
        QTest::addColumn<bool>("existeNovo");
        QTest::addColumn<bool>("existeAtual");
        QTest::addColumn<bool>("configurado");
        QTest::addColumn<QString>("inicioDoTexto");
        QTest::addColumn<QString>("caminhoNoTexto"); // "novo", "atual" or "" (empty path)
        const QString atualAusente = QStringLiteral(
            "Não foi possível atualizar o sistema, pois o arquivo atual não foi encontrado!\rSerá executada a versão "
            "não atualizada do sistema!\r\rCaminho Inválido: ");
        const QString novoAusente = QStringLiteral(
            "Não foi possível atualizar o sistema, pois o arquivo de atualização não foi encontrado!\rSerá executada a "
            "versão não atualizada do sistema!\r\rCaminho Inválido: ");
        QTest::newRow("atual ausente") << true << false << true << atualAusente << QStringLiteral("atual");
        QTest::newRow("novo ausente") << false << true << true << novoAusente << QStringLiteral("novo");
        // With both files missing, the update file is the one reported: its absence takes
        // precedence.
        QTest::newRow("ambos ausentes") << false << false << true << novoAusente << QStringLiteral("novo");
        QTest::newRow("nada configurado") << false << false << false << novoAusente << QString();
    }
    void arquivoAusenteAvisaEIniciaAtual()
    {
        QFETCH(bool, existeNovo);
        QFETCH(bool, existeAtual);
        QFETCH(bool, configurado);
        QFETCH(QString, inicioDoTexto);
        QFETCH(QString, caminhoNoTexto);
        Cenario c;
        const QByteArray atual = Cenario::conteudoModulo("atual");
        if (existeNovo) {
            QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("novo")));
            // Signed, so that the missing installed file is what the warning is about.
            QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 1).isEmpty());
            Cenario::tocar(c.novo(), base + 3600s);
        }
        if (existeAtual) {
            QVERIFY(Cenario::escrever(c.atual(), atual));
            Cenario::tocar(c.atual(), base);
        }
        if (configurado)
            c.configurar(c.novo(), c.atual());

        Execucao e;
        QCOMPARE(e.rodar(c), InicioLauncher::Resultado::Encerrar);
        // One record in total: the warning, with neither a window nor an error beside it.
        QCOMPARE(e.mensagens.registros.size(), 1);
        const Registro &r = e.mensagens.registros.first();
        QCOMPARE(r.tipo, QStringLiteral("aviso"));
        QCOMPARE(r.titulo, QStringLiteral("Atenção"));
        const QString caminho = caminhoNoTexto == QLatin1String("novo")    ? c.novo()
                                : caminhoNoTexto == QLatin1String("atual") ? c.atual()
                                                                           : QString();
        QCOMPARE(r.texto, inicioDoTexto + caminho);
        QCOMPARE(e.copias(), QStringList());
        // A missing installed module stays missing: the published one is not copied in its place.
        QCOMPARE(QFileInfo::exists(c.atual()), existeAtual);
        // The start is asked for in each row, even when the file does not exist or the path is
        // empty.
        QCOMPARE(e.iniciados, QStringList{configurado ? c.atual() : QString()});
        if (existeAtual) {
            QCOMPARE(Cenario::ler(c.atual()), atual);
            QCOMPARE(registroDoModulo(c.atual()).value(1), QStringLiteral("//OJGDAP"));
        }
    }

    // Under a memory limit the update's thread may not start: the current
    // module starts, with one warning, and nothing is copied.
    void tarefaQueNaoIniciaIniciaOAtual()
    {
        Cenario c;
        QVERIFY2(c.erroChaves.isEmpty(), qPrintable(c.erroChaves));
        const QByteArray atual = Cenario::conteudoModulo("atual");
        QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("novo")));
        QVERIFY(Cenario::escrever(c.atual(), atual));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 1).isEmpty());
        Cenario::tocar(c.atual(), base);
        // The published file is newer, so the launcher gets as far as trying to start the update.
        Cenario::tocar(c.novo(), base + 3600s);
        c.configurar(c.novo(), c.atual());

        Execucao e;
        e.mensagens.falharTarefa = true;
        QCOMPARE(e.rodar(c), InicioLauncher::Resultado::Encerrar);
        const auto avisos = e.mensagens.doTipo(QStringLiteral("aviso"));
        QCOMPARE(avisos.size(), 1);
        // The English words in brackets are the system's text for EAGAIN, the error thread
        // creation gives when resources run out; the warning has to pass it on.
        QCOMPARE(avisos.first().texto,
                 modl::textoAtualizacaoFalhou(
                     c.novo(), QStringLiteral("não foi possível iniciar a atualização (Resource temporarily unavailable)")));
        QCOMPARE(e.copias(), QStringList());
        QCOMPARE(Cenario::ler(c.atual()), atual);
        QCOMPARE(e.iniciados, QStringList{c.atual()});
        QCOMPARE(registroDoModulo(c.atual()).value(1), QStringLiteral("//OJGDAP"));
    }

    void comArgumentoSoFicaNaBandeja_data()
    {
        QTest::addColumn<QStringList>("argumentos");
        QTest::newRow("/CONFIG") << QStringList{QStringLiteral("/CONFIG")};
        // Shows that the presence of an argument decides, not its value.
        QTest::newRow("qualquer argumento") << QStringList{QStringLiteral("x")};
    }
    void comArgumentoSoFicaNaBandeja()
    {
        QFETCH(QStringList, argumentos);
        Cenario c;
        const QByteArray atual = Cenario::conteudoModulo("atual");
        QVERIFY(Cenario::escrever(c.novo(), Cenario::conteudoModulo("novo")));
        QVERIFY(Cenario::escrever(c.atual(), atual));
        QVERIFY(modl::assinarModulo(c.chaveSecreta(), c.novo(), 1).isEmpty());
        Cenario::tocar(c.atual(), base);
        Cenario::tocar(c.novo(), base + 3600s);
        c.configurar(c.novo(), c.atual());

        Execucao e;
        // The published file is newer here too, yet with an argument the launcher returns
        // Configuracao and neither warns, copies nor starts a module.
        QCOMPARE(e.rodar(c, argumentos), InicioLauncher::Resultado::Configuracao);
        QCOMPARE(e.mensagens.registros.size(), 0);
        QCOMPARE(e.copias(), QStringList());
        QCOMPARE(e.iniciados, QStringList());
        QCOMPARE(Cenario::ler(c.atual()), atual);
    }
};
RH_TEST(TstInicio)
#include "tst_inicio.moc"
