// The sub-records of the servant register, driven through its tabs and the leaves
// window: each save or delete is committed at once and leaves no transaction open.
#include "ambiente.h"
#include "data/dberro.h"
#include "servants/abas.h"
#include "servants/cadlicencasservidores.h"
#include "servants/cadservidores.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace rh;

namespace {

// The source literals hold accented text, so they are read as UTF-8; the comparisons with messages
// and stored values depend on it.
QString s(const char *t) { return QString::fromUtf8(t); }

// Runs a count query through srvtest::commitadas, apart from the tab's own data set, so a check
// looks at what reached the table and not at what the editors show.
int conta(const QString &sql) { return srvtest::commitadas(sql); }

// Picks an item by its stored data. QVERIFY2 returns from this helper only, so when the item is
// missing the failure is recorded and the calling test still goes on.
void escolheDado(QComboBox *c, const QVariant &dado)
{
    const int i = c->findData(dado);
    QVERIFY2(i >= 0, qPrintable(dado.toString()));
    c->setCurrentIndex(i);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user. Emitting it by hand lets slots tied to a real pick run as well.
    Q_EMIT c->activated(i);
}

// Same as escolheDado, but finds the item by its visible text. findText() matches the whole text
// with case, so "filho(a)" has to be written just as the list shows it.
void escolheTexto(QComboBox *c, const QString &texto)
{
    const int i = c->findText(texto);
    QVERIFY2(i >= 0, qPrintable(texto));
    c->setCurrentIndex(i);
    Q_EMIT c->activated(i);
}

// Closes a register left in its edit state without saving.
void fechaSemSalvar(TForm_CadServidores &w, DialogosRoteiro &d)
{
    // The answer is queued only while the register is in edit, when close() is expected to ask
    // about saving. It must be in the queue before close(), because the question is answered
    // during that call.
    if (w.editando())
        d.respostas.enqueue(QMessageBox::No);
    w.close();
}

} // namespace

// The tests all load servant 900 into a new register window and use its real buttons, then compare
// the dialogs recorded in amb with the rows found in the tables. Those that write first delete
// that servant's rows of the kind under test, so the expected counts are absolute: 0 after a
// refusal, 1 after a save.
class TstSubregistros : public QObject
{
    Q_OBJECT
    srvtest::Ambiente amb;

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row, not just each test function.
    // inicia() therefore runs twice before the first row and again before every later one, with
    // termina() only at the end, so it has to accept repeated calls.
    void initTestCase() { amb.inicia(); }
    void init() { amb.inicia(); }
    void cleanup() { amb.verificaLimpo(); }
    void cleanupTestCase() { amb.termina(); }

    // ---------------------------------------------------------------- Dependentes
    void dependentes_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("nascimento");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("uf");
        // An empty mensagem marks the row that must save. The success path in dependentes() looks
        // for LUCAS SOUZA and his birth date literally, so a further accepted row would need those
        // checks to change too.
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("completo") << s("LUCAS SOUZA") << s("10/02/2012") << s("CURITIBA") << s("PR") << QString();
        QTest::newRow("sem nome") << QString() << s("10/02/2012") << s("CURITIBA") << s("PR")
                                  << s("Nome do Dependente não informado!!!");
        // The blanks and slashes are a date field with no digits typed. The field's text is not
        // empty, yet the tab must report the date as missing.
        QTest::newRow("sem nascimento") << s("LIA SOUZA") << s("  /  /    ") << s("CURITIBA") << s("PR")
                                        << s("Data de Nascimento do Dependente não informada!!!");
        QTest::newRow("sem cidade") << s("LIA SOUZA") << s("10/02/2012") << QString() << s("PR")
                                    << s("Cidade do Dependente não informada!!!");
        QTest::newRow("sem uf") << s("LIA SOUZA") << s("10/02/2012") << s("CURITIBA") << QString()
                                << s("Estado do Dependente não informado!!!");
    }
    void dependentes()
    {
        QFETCH(QString, nome);
        QFETCH(QString, nascimento);
        QFETCH(QString, cidade);
        QFETCH(QString, uf);
        QFETCH(QString, mensagem);
        rhtest::exec(s("DELETE FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        AbaDependentes &a = *w.abaDependentes;
        QVERIFY(!a.gbBotoes->isEnabled()); // until the register's "&Editar"
        // This tab follows the register's edit mode, unlike Formações and Processos, whose buttons
        // the other tests use straight after loading.
        w.actEditar->trigger();
        QVERIFY(a.gbBotoes->isEnabled());
        a.btnIncluir->click();
        QVERIFY(a.qryDependentes.estado() == DataSet::Estado::Inserindo);
        a.edNome->setText(nome);
        a.edDtNasc->setText(nascimento);
        a.edCidade->setText(cidade);
        a.edUf->setText(uf);
        // The two lists are filled in the same way for every row, so a refusal can come only from
        // the text field that the row leaves blank.
        escolheTexto(a.cbIrpf, s("S"));
        escolheTexto(a.cbParentesco, s("filho(a)"));
        a.btnSalvar->click();
        if (!mensagem.isEmpty()) {
            QCOMPARE(amb.dialogos->ultimaMensagem(), mensagem);
            QCOMPARE(amb.dialogos->mensagens.last().titulo, s("Atenção"));
            // A refused save must leave the data set inserting, so the user can complete the
            // entry, and must have written nothing.
            QVERIFY(a.qryDependentes.estado() == DataSet::Estado::Inserindo);
            QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900")), 0);
            // The tab's insertion is cancelled first, then the register is closed. The register
            // itself is still in edit from actEditar, hence fechaSemSalvar() rather than a bare
            // close().
            a.btnCancelar->click();
            fechaSemSalvar(w, *amb.dialogos);
            return;
        }
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // Committed on its own, whatever the servant's edit does afterwards.
        QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900 AND NOMEDEPENDENTE = "
                         "'LUCAS SOUZA' AND GRAUPARENTESCO = 'FIL' AND DATANASCIMENTO = '2012-02-10'")),
                 1);
        QCOMPARE(a.qryDependentes.recordCount(), 1);
        QVERIFY(a.btnAlterar->isEnabled());

        // Changes the record just inserted without selecting it again, so the tab has to stay on
        // that row after saving.
        a.btnAlterar->click();
        a.edNome->setText(s("LUCAS SOUZA FILHO"));
        a.btnSalvar->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE NOMEDEPENDENTE = 'LUCAS SOUZA FILHO'")), 1);

        // Each reply is queued before the click, since the question is asked and answered inside
        // click(). No must keep the row and Yes must remove it; testing both shows that the reply
        // decides.
        amb.dialogos->respostas.enqueue(QMessageBox::No);
        a.btnExcluir->click();
        QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900")), 1);
        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        a.btnExcluir->click();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("Deseja realmente EXCLUIR?"));
        QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900")), 0);
        // Takes the register out of edit, so the plain close() below is made with no reply queued.
        w.actCancelar->trigger();
        // The servant's own cancel does not undo what the tab saved.
        QCOMPARE(conta(s("SELECT count(*) FROM ZENT_DEPENDENTES WHERE CODSERVIDOR = 900")), 0);
        w.close();
    }

    // ---------------------------------------------------------------- Formações
    void formacoes_data()
    {
        QTest::addColumn<int>("nivel");
        // Zero means that no country is picked: formacoes() then skips the list and leaves it as
        // btnNovo set it.
        QTest::addColumn<int>("pais");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("codCidade");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("obtencao");
        QTest::addColumn<QString>("mensagem");
        // A piece of SQL joined after a final AND, so it may not be empty in a row that is
        // expected to save. Refused rows leave it empty because the test returns before using it.
        QTest::addColumn<QString>("gravado"); // condition on the stored row
        // The same area field feeds two columns, and the level decides which. Here level 5 sends
        // 601 to CODAREACNPQ and leaves CODAREAOCDE null; in the next row level 24 sends 701 to
        // CODAREAOCDE and leaves the other null.
        QTest::newRow("graduacao no brasil")
            << 5 << 56 << s("PR") << s("CURITIBA") << s("5600") << s("601") << s("15/12/2004") << QString()
            << s("CODCIDADE = 5600 AND CODAREACNPQ = 601 AND CODAREAOCDE IS NULL AND CIDADE_ESTRANGEIRA IS NULL "
                 "AND UF_ESTRANGEIRA IS NULL AND CODIES = 501 AND DT_OBTENCAOTITULACAO = '2004-12-15'");
        // Also covers the optional date: a field with no digits is accepted and stored as NULL.
        QTest::newRow("curso tecnico ocde")
            << 24 << 56 << s("PR") << s("LONDRINA") << s("7001") << s("701") << s("  /  /    ") << QString()
            << s("CODCIDADE = 7001 AND CODAREAOCDE = 701 AND CODAREACNPQ IS NULL AND DT_OBTENCAOTITULACAO IS NULL");
        // For a country other than 56 the typed city and state go to the ESTRANGEIRA columns.
        // CODCIDADE is still filled, with 5638, although the row types no city code.
        QTest::newRow("no exterior")
            << 8 << 351 << s("LX") << s("LISBOA") << QString() << s("601") << s("01/07/2009") << QString()
            << s("CODCIDADE = 5638 AND CODPAIS = 351 AND CIDADE_ESTRANGEIRA = 'LISBOA' AND UF_ESTRANGEIRA = 'LX'");
        // February has no 31st day, so this is a filled but invalid date. It must be refused, and
        // not stored as NULL the way a blank one is.
        QTest::newRow("data impossivel") << 5 << 56 << s("PR") << s("CURITIBA") << s("5600") << s("601")
                                         << s("31/02/2010")
                                         << s("Data Obtenção da titulação. Preenchimento incorreto!!!") << QString();
        QTest::newRow("sem pais") << 5 << 0 << s("PR") << s("CURITIBA") << s("5600") << s("601") << s("  /  /    ")
                                  << s("País. Preenchimento obrigatório!!!") << QString();
        // The city name is the same as in the accepted first row; only the code is unknown. The
        // name alone therefore does not make the city valid.
        QTest::newRow("cidade desconhecida") << 5 << 56 << s("PR") << s("CURITIBA") << s("99999") << s("601")
                                             << s("  /  /    ") << s("Cidade não cadastrada!!!") << QString();
        // No city code is typed here either, as in the accepted foreign row, so the missing name
        // is what causes the refusal.
        QTest::newRow("exterior sem cidade") << 5 << 351 << s("LX") << QString() << QString() << s("601")
                                             << s("  /  /    ") << s("Cidade. Preenchimento obrigatório!!!")
                                             << QString();
    }
    void formacoes()
    {
        QFETCH(int, nivel);
        QFETCH(int, pais);
        QFETCH(QString, uf);
        QFETCH(QString, cidade);
        QFETCH(QString, codCidade);
        QFETCH(QString, area);
        QFETCH(QString, obtencao);
        QFETCH(QString, mensagem);
        QFETCH(QString, gravado);
        rhtest::exec(s("DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR = 900"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        AbaFormacoes &a = *w.abaFormacoes;
        // No record yet: only "&Novo".
        QVERIFY(a.btnNovo->isEnabled());
        QVERIFY(!a.btnEditar->isEnabled());
        QVERIFY(!a.btnExcluir->isEnabled());
        a.btnNovo->click();
        // modo tells a new record from a change: it reads "Novo" here and "Editar" after
        // btnEditar.
        QCOMPARE(a.modo, s("Novo"));
        QVERIFY(a.pnlDados->isEnabled());
        escolheDado(a.cbNivel, nivel);
        a.edCodIes->setText(s("501"));
        a.edCodArea->setText(area);
        if (pais)
            escolheDado(a.cbPais, pais);
        // The state is typed, not picked from the list, so a foreign one such as LX is entered the
        // same way as PR. setEditText() has an effect only on an editable combo box.
        a.cbUf->setEditText(uf);
        a.edCidade->setText(cidade);
        a.edCodCidade->setText(codCidade);
        a.edObtencao->setText(obtencao);
        a.chkCapes->setChecked(true);
        a.btnSalvar->click();
        // A complete query that can run alone or take further conditions, each added with a
        // leading AND.
        const QString onde = s("SELECT count(*) FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR = 900");
        if (!mensagem.isEmpty()) {
            QCOMPARE(amb.dialogos->ultimaMensagem(), mensagem);
            QCOMPARE(amb.dialogos->mensagens.last().titulo, s("Atenção"));
            QVERIFY(a.btnSalvar->isEnabled()); // still editing
            QCOMPARE(conta(onde), 0);
            // Cancelling locks the editors again and ends the tab's edit. The register was never
            // put in edit here, so close() needs no reply.
            a.btnCancelar->click();
            QVERIFY(!a.pnlDados->isEnabled());
            w.close();
            return;
        }
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // arg() applies to the middle literal alone, before the joining. For level 5 the query
        // ends in CODESCOLARIDADE = 5 AND CODCIDADE = 5600 and so on, and it must find exactly one
        // row.
        QCOMPARE(conta(onde + s(" AND RECONHECIDO_CAPES = 'S' AND CODESCOLARIDADE = %1 AND ").arg(nivel) + gravado), 1);
        QCOMPARE(a.QryFormacoes.recordCount(), 1);
        QVERIFY(a.btnEditar->isEnabled());
        QVERIFY(!a.pnlDados->isEnabled());
        // The editors show the record.
        QCOMPARE(a.cbNivel->currentData().toInt(), nivel);
        QCOMPARE(a.edCodIes->text(), s("501"));
        QCOMPARE(a.edCodArea->text(), area);

        // Only the check box changes in this edit, so S turning into N in the table shows that the
        // update was written.
        a.btnEditar->click();
        QCOMPARE(a.modo, s("Editar"));
        a.chkCapes->setChecked(false);
        a.btnSalvar->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(conta(onde + s(" AND RECONHECIDO_CAPES = 'N'")), 1);

        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        a.btnExcluir->click();
        // The blank at the end of the question belongs to the expected text; QCOMPARE compares the
        // strings exactly.
        QCOMPARE(amb.dialogos->mensagens.last().texto, s("Confirma a exclusão desta Formação? "));
        QCOMPARE(amb.dialogos->mensagens.last().titulo, s("Confirmação"));
        QCOMPARE(conta(onde), 0);
        QVERIFY(!a.btnEditar->isEnabled());
        w.close();
    }

    // Another user changed or removed the record after this tab read it: the tab's
    // update or delete is refused with the standard conflict text, and what the
    // other user saved stays as it is.
    void formacaoAlteradaPorOutroUsuario_data()
    {
        QTest::addColumn<QString>("outro");    // what the other user does first
        QTest::addColumn<bool>("exclui");      // this tab deletes instead of saving
        QTest::addColumn<QString>("resultado"); // the other user's outcome, still there
        QTest::newRow("salvar apos alteracao")
            << s("UPDATE RECH_ESCOLARSERVIDORES SET INSTITUICAO = 'OUTRA' WHERE CODESCOLARSERVIDOR = 4400") << false
            << s("INSTITUICAO = 'OUTRA' AND RECONHECIDO_CAPES = 'S'");
        QTest::newRow("excluir apos alteracao")
            << s("UPDATE RECH_ESCOLARSERVIDORES SET INSTITUICAO = 'OUTRA' WHERE CODESCOLARSERVIDOR = 4400") << true
            << s("INSTITUICAO = 'OUTRA'");
        // Writing the very same values is a change too: the row is not the one read.
        QTest::newRow("salvar apos regravacao identica")
            << s("UPDATE RECH_ESCOLARSERVIDORES SET RECONHECIDO_CAPES = RECONHECIDO_CAPES WHERE CODESCOLARSERVIDOR = 4400")
            << false << s("INSTITUICAO = 'FACULDADE X' AND RECONHECIDO_CAPES = 'S'");
        // An empty resultado means that the row must stay deleted: the test then expects a count
        // of 0 and skips the second save at the end.
        QTest::newRow("salvar apos exclusao")
            << s("DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODESCOLARSERVIDOR = 4400") << false << QString();
    }
    void formacaoAlteradaPorOutroUsuario()
    {
        QFETCH(QString, outro);
        QFETCH(bool, exclui);
        QFETCH(QString, resultado);
        rhtest::exec(s("DELETE FROM RECH_ESCOLARSERVIDORES WHERE CODSERVIDOR = 900"));
        // The fixed key 4400 lets the other user's statements address this row. Its values are
        // also the ones resultado and the last check expect to find unchanged, so they have to be
        // altered together.
        rhtest::exec(s("INSERT INTO RECH_ESCOLARSERVIDORES (CODESCOLARSERVIDOR, CODSERVIDOR, CODESCOLARIDADE, "
                       "INSTITUICAO, SIGLA_INSTITUICAO, TIPO_INSTITUICAO, CODCIDADE, CODPAIS, AREA, RECONHECIDO_CAPES) "
                       "VALUES (4400, 900, 5, 'FACULDADE X', 'FX', 'Privada', 7001, 56, 'ROBOTICA', 'S')"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        AbaFormacoes &a = *w.abaFormacoes;
        QCOMPARE(a.QryFormacoes.recordCount(), 1);
        // When saving, the edit is already open with a pending change before the other user
        // writes. When deleting, the outdated copy is simply the one read by carregaServidor().
        if (!exclui) {
            a.btnEditar->click();
            a.chkCapes->setChecked(false);
        }
        // The other user, on a connection of its own, commits first.
        QSqlDatabase outroUsuario = rhtest::database(s("outro usuario"));
        rhtest::exec(outro, outroUsuario);
        if (exclui) {
            // The deletion is confirmed, so if the row survives it is because of the conflict and
            // not because of a declined question.
            amb.dialogos->respostas.enqueue(QMessageBox::Yes);
            a.btnExcluir->click();
        } else {
            a.btnSalvar->click();
        }
        QCOMPARE(amb.dialogos->ultimaMensagem(), textoConflito());
        QCOMPARE(amb.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
        const QString onde = s("SELECT count(*) FROM RECH_ESCOLARSERVIDORES WHERE CODESCOLARSERVIDOR = 4400");
        // In the save cases resultado includes RECONHECIDO_CAPES = 'S', while the tab tried to
        // write N. Finding the row therefore proves that nothing of the refused update got
        // through.
        if (resultado.isEmpty())
            QCOMPARE(conta(onde), 0);
        else
            QCOMPARE(conta(onde + s(" AND ") + resultado), 1);
        if (!exclui) {
            QVERIFY(a.btnSalvar->isEnabled()); // still editing: the user's typing is not lost
            a.btnCancelar->click();
        }
        QVERIFY(!a.pnlDados->isEnabled());
        // Read again, the record saves normally.
        if (!resultado.isEmpty()) {
            // Drops the recorded conflict message; otherwise the check for no messages after the
            // second save would fail on the old one.
            amb.dialogos->limpa();
            a.btnEditar->click();
            a.chkCapes->setChecked(false);
            a.btnSalvar->click();
            QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
            // SIGLA_INSTITUICAO was not touched by anyone, so FX must survive the update that sets
            // N.
            QCOMPARE(conta(onde + s(" AND RECONHECIDO_CAPES = 'N' AND SIGLA_INSTITUICAO = 'FX'")), 1);
        }
        w.close();
    }

    // ---------------------------------------------------------------- Processos
    void processos_data()
    {
        QTest::addColumn<QString>("numero");
        // When false the type list is left untouched after btnIncluir, which has to count as no
        // type chosen.
        QTest::addColumn<bool>("comTipo");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("completo") << s("23000.001/2020") << true << s("DGP") << QString();
        // The number holds two blanks and is not empty: text made only of blanks must count as
        // missing.
        QTest::newRow("sem numero") << s("  ") << true << s("DGP") << s("Processo. Preenchimento obrigatório!");
        QTest::newRow("sem tipo") << s("23000.002/2020") << false << s("DGP")
                                  << s("Tipo de Processo. Preenchimento obrigatório!");
        QTest::newRow("sem local") << s("23000.003/2020") << true << QString()
                                   << s("Localização. Preenchimento obrigatório!");
    }
    void processos()
    {
        QFETCH(QString, numero);
        QFETCH(bool, comTipo);
        QFETCH(QString, local);
        QFETCH(QString, mensagem);
        rhtest::exec(s("DELETE FROM RECH_PROCESSOSSERVIDORES WHERE CODSERVIDOR = 900"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        AbaProcessos &a = *w.abaProcessos;
        // With no records, inserting is possible at once, without the register's edit mode, while
        // changing is not.
        QVERIFY(a.btnIncluir->isEnabled());
        QVERIFY(!a.btnAlterar->isEnabled());
        a.btnIncluir->click();
        QVERIFY(a.pnlDados->isEnabled());
        // Only the register's own types.
        QCOMPARE(a.cbTipo->findText(s("COMPRAS")), -1);
        a.edProcesso->setText(numero);
        if (comTipo)
            escolheTexto(a.cbTipo, s("APOSENTADORIA"));
        a.edLocalizacao->setText(local);
        a.btnSalvar->click();
        const QString onde = s("SELECT count(*) FROM RECH_PROCESSOSSERVIDORES WHERE CODSERVIDOR = 900");
        if (!mensagem.isEmpty()) {
            QCOMPARE(amb.dialogos->ultimaMensagem(), mensagem);
            // This tab reports a missing field as an error; the two tabs above are checked for the
            // title "Atenção" instead.
            QCOMPARE(amb.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
            QVERIFY(a.QryProcessos.editando());
            QCOMPARE(conta(onde), 0);
            a.btnCancelar->click();
            QVERIFY(!a.QryProcessos.editando());
            w.close();
            return;
        }
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        // The list shows APOSENTADORIA but the row stores its code, 801.
        QCOMPARE(conta(onde + s(" AND NUMPROCESSO = '23000.001/2020' AND CODTIPOPROCESSO = 801 AND LOCALIZACAO = 'DGP'")),
                 1);
        QVERIFY(a.btnAlterar->isEnabled());
        QVERIFY(!a.pnlDados->isEnabled());

        a.btnAlterar->click();
        a.edLocalizacao->setText(s("ARQ"));
        a.btnSalvar->click();
        QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
        QCOMPARE(conta(onde + s(" AND LOCALIZACAO = 'ARQ'")), 1);

        amb.dialogos->respostas.enqueue(QMessageBox::Yes);
        a.btnExcluir->click();
        QCOMPARE(amb.dialogos->ultimaMensagem(), s("Deseja realmente EXCLUIR?"));
        QCOMPARE(conta(onde), 0);
        QVERIFY(!a.btnAlterar->isEnabled());
        w.close();
    }

    void perfilConsultaBloqueiaAbas()
    {
        // The profile is set before the register is built, so construction and loading both run
        // under it. The first two panels tell the most, since gbBotoes is disabled before
        // actEditar under the usual profile as well.
        sessao().Perfil = s("C");
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        QVERIFY(!w.abaFormacoes->pnlBotoes->isEnabled());
        QVERIFY(!w.abaProcessos->pnlBotoes->isEnabled());
        QVERIFY(!w.abaDependentes->gbBotoes->isEnabled());
        w.close();
    }

    // ---------------------------------------------------------------- Licenças
    // Another user starts a leave for the same servant after this window read the
    // list: the window's own check cannot see it, the database refuses the second
    // running leave and the window reports it in its error form.
    void licencaIniciadaPorOutroUsuario()
    {
        // In this table the servant's key is held in CODUSUARIO, not in CODSERVIDOR as in the
        // tables of the tabs.
        rhtest::exec(s("DELETE FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        const QString onde = s("SELECT count(*) FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900");
        // Set by the script below. The checks live inside the script, so without this flag a
        // window that never opened would let the test pass with nothing checked.
        bool rodou = false;
        // The script must be queued before btnLicencas is clicked, because it runs while that
        // click is still in progress. This is also why it can capture the test's locals by
        // reference.
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            rodou = true;
            auto *j = qobject_cast<TFormCadLicencasServidores *>(d);
            // On failure QVERIFY and QCOMPARE do a plain return, which cannot stand in a lambda
            // that returns int. The inner lambda takes that return, and the outer one still hands
            // a result back to the window.
            [&] {
                QVERIFY(j);
                j->actNovo->trigger();
                QVERIFY(amb.dialogos->mensagens.isEmpty());
                QVERIFY(j->Query.editando());
                // The order matters: actNovo has already found no running leave, so from here on
                // only the database can notice the second one. Inserting this row earlier would
                // make actNovo refuse and the save would never be tried.
                rhtest::exec(s("INSERT INTO RECH_LICENCASSERVIDORES (CODUSUARIO, CODLICENCA, NUMPORTARIA, DATALICENCA, "
                               "SITUACAO) VALUES (900, 902, 'OUTRO', '2024-02-01', 'EM LICENÇA')"),
                             rhtest::database(s("outro usuario")));
                escolheTexto(j->cbMotivo, s("LICENÇA CAPACITAÇÃO"));
                j->edPortaria->setText(s("P-11"));
                j->edInicio->setText(s("01/03/2024"));
                j->actSalvar->trigger();
                QCOMPARE(amb.dialogos->mensagens.size(), 1);
                QCOMPARE(amb.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
                // Only the fixed beginning is compared, including the carriage return before
                // "Erro:"; the detail that follows is left open.
                QVERIFY2(amb.dialogos->ultimaMensagem().startsWith(s("Não foi possível salvar!\rErro:")),
                         qPrintable(amb.dialogos->ultimaMensagem()));
                QVERIFY(j->Query.editando()); // the user's entry is kept
                QCOMPARE(conta(onde), 1);
                // The single remaining row must be the other user's: P-11 was not stored and OUTRO
                // is still running.
                QCOMPARE(conta(onde + s(" AND NUMPORTARIA = 'OUTRO' AND SITUACAO = 'EM LICENÇA'")), 1);
                j->actCancelar->trigger();
                QVERIFY(!j->Query.editando());
            }();
            return int(QDialog::Accepted);
        });
        w.btnLicencas->click();
        QVERIFY(rodou);
        QCOMPARE(conta(s("SELECT count(*) FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900")), 1);
        w.close();
        // The OUTRO row was written through another connection and cancelling in the window does
        // not remove it, so the test deletes it itself.
        rhtest::exec(s("DELETE FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900"));
    }

    // Follows one leave from running to finished and then edited, and starts a second. The steps
    // share the same rows and window, so each depends on the state left by the one before.
    void licencas()
    {
        rhtest::exec(s("DELETE FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900"));
        TForm_CadServidores w;
        QVERIFY(w.carregaServidor(900));
        QVERIFY(w.edLicenca->text().isEmpty());
        const QString onde = s("SELECT count(*) FROM RECH_LICENCASSERVIDORES WHERE CODUSUARIO = 900");
        bool rodou = false;
        amb.janelas->roteiros.enqueue([&](QDialog *d) {
            rodou = true;
            auto *j = qobject_cast<TFormCadLicencasServidores *>(d);
            [&] {
                QVERIFY(j);
                QCOMPARE(j->windowTitle(), s("Cadastro de Licenças de Servidores"));
                QCOMPARE(j->edMatricula->text(), s("1234567"));
                QCOMPARE(j->edNome->text(), s("ANA MARIA SOUZA"));
                QVERIFY(!j->actFinalizar->isEnabled()); // no leave yet

                // A new leave is running.
                j->actNovo->trigger();
                QCOMPARE(j->Query.asString(s("SITUACAO")), s("EM LICENÇA"));
                escolheTexto(j->cbMotivo, s("LICENÇA CAPACITAÇÃO"));
                j->edPortaria->setText(s("P-10"));
                j->edInicio->setText(s("01/03/2024"));
                j->actSalvar->trigger();
                QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
                // The motive is stored by code: 901 for LICENÇA CAPACITAÇÃO here, 902 for LICENÇA
                // MÉDICA further down.
                QCOMPARE(conta(onde + s(" AND SITUACAO = 'EM LICENÇA' AND CODLICENCA = 901")), 1);
                QVERIFY(j->actFinalizar->isEnabled());

                // A second one is refused while it runs.
                j->actNovo->trigger();
                QCOMPARE(amb.dialogos->ultimaMensagem(),
                         s("Este servidor possui uma licença ativa! Você deve finalizá-la antes de cadastrar uma "
                           "nova licença!"));
                QCOMPARE(amb.dialogos->mensagens.last().tipo, TipoMensagem::Erro);
                // The refusal comes already at actNovo, before anything can be typed, so the
                // window must not have entered edit.
                QVERIFY(!j->Query.editando());

                // "Finalizar": No keeps it running; Yes finishes it, the end date untouched.
                amb.dialogos->limpa();
                amb.dialogos->respostas.enqueue(QMessageBox::No);
                j->actFinalizar->trigger();
                QCOMPARE(conta(onde + s(" AND SITUACAO = 'EM LICENÇA'")), 1);
                amb.dialogos->respostas.enqueue(QMessageBox::Yes);
                j->actFinalizar->trigger();
                QCOMPARE(amb.dialogos->mensagens.last().texto, s("Deseja finalizar esta licença?"));
                QCOMPARE(conta(onde + s(" AND SITUACAO = 'FINALIZADA' AND DATATERMINO IS NULL")), 1);

                // A finished leave cannot be finished again nor deleted.
                amb.dialogos->limpa();
                // Yes is queued for both attempts, so a refusal cannot be put down to a declined
                // question. The count afterwards shows that the row is still there.
                amb.dialogos->respostas.enqueue(QMessageBox::Yes);
                j->actFinalizar->trigger();
                QCOMPARE(amb.dialogos->ultimaMensagem(), s("Esta licença já está finalizada!"));
                amb.dialogos->limpa();
                amb.dialogos->respostas.enqueue(QMessageBox::Yes);
                j->actExcluir->trigger();
                QCOMPARE(amb.dialogos->ultimaMensagem(), s("Esta licença já está finalizada!"));
                QCOMPARE(conta(onde), 1);

                // It can still be edited.
                amb.dialogos->limpa();
                j->actEditar->trigger();
                j->edTermino->setText(s("31/05/2024"));
                j->actSalvar->trigger();
                QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
                // Adding the end date must not reopen the leave: SITUACAO stays FINALIZADA while
                // DATATERMINO goes from null to 2024-05-31.
                QCOMPARE(conta(onde + s(" AND SITUACAO = 'FINALIZADA' AND DATATERMINO = '2024-05-31'")), 1);

                // With none running, a new leave is allowed and a running one may be deleted.
                j->actNovo->trigger();
                // No NUMPORTARIA is typed this time and the save must still succeed. This leave is
                // left running on purpose, because the register's field is compared with it after
                // the window closes.
                escolheTexto(j->cbMotivo, s("LICENÇA MÉDICA"));
                j->edInicio->setText(s("01/06/2024"));
                j->actSalvar->trigger();
                QVERIFY2(amb.dialogos->mensagens.isEmpty(), qPrintable(amb.dialogos->ultimaMensagem()));
                QCOMPARE(conta(onde + s(" AND SITUACAO = 'EM LICENÇA' AND CODLICENCA = 902")), 1);
            }();
            return int(QDialog::Accepted);
        });
        w.btnLicencas->click();
        QVERIFY(rodou);
        // The name is recorded with its namespace, so rh:: is part of the expected text.
        QCOMPARE(amb.janelas->abertas.last(), s("rh::TFormCadLicencasServidores"));
        // The register shows the running leave.
        QCOMPARE(w.edLicenca->text(), s("LICENÇA MÉDICA"));
        w.close();
    }
};

RH_TEST(TstSubregistros)
#include "tst_subregistros.moc"
