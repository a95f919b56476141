// Benchmarks of the periodic exams, on a seeded database (see bench/remessa):
//   remessa_bench lancamento REMESSA REFERENCIA N   enrols N active servants in REMESSA
//       with one click of "&Selecionar" and gives them 5 procedures with one "Acrescentar";
//       the same rows inserted by one plain INSERT ... SELECT into REFERENCIA; ratios.
//   remessa_bench sql-remessa REMESSA | sql-ponto CODUNIDADE   prints the statement the file
//       writer runs, for psql \copy as the yardstick (bench/remessa_atraso).
//   remessa_bench arquivo REMESSA                   writes the batch's remittance file and,
//       in the same run, psql \copy of the same join to a file; ratio and peak memory.
//   remessa_bench grade REMESSA paginada|inteira    the window's list of the batch's rows:
//       opened and scrolled through to the end, read a page at a time or held whole (as a
//       data set holds it); time and peak memory (run each in a process of its own).
// The server is the one PGHOST/PGPORT/PGUSER/PGDATABASE name. Prints figures only.
#include "reports/arquivoponto.h"
#include "bench/comum.h"
#include "data/conexao.h"
#include "data/dberro.h"
#include "exams/arquivoremessa.h"
#include "data/dataset.h"
#include "exams/lancamento.h"
#include "exams/linhaspaginadas.h"
#include "platform/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

QString env(const char *n, const char *padrao)
{
    // A variable that is set but empty counts as unset.
    const QString v = qEnvironmentVariable(n);
    return v.isEmpty() ? S(padrao) : v;
}

double mediana(QList<double> v)
{
    // Sorts its own copy, so the caller's timings keep their order. {9, 4, 5} becomes {4, 5, 9}
    // and gives 5; an even count gives the upper of the two middle values. The list must not be
    // empty.
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

QSqlDatabase conecta()
{
    QSqlDatabase db = QSqlDatabase::addDatabase(S("QPSQL"), S("bench"));
    db.setHostName(env("PGHOST", "localhost"));
    db.setPort(env("PGPORT", "5432").toInt());
    db.setUserName(env("PGUSER", "postgres"));
    db.setDatabaseName(env("PGDATABASE", "postgres"));
    if (!db.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
        // No benchmark can run without the server, so the program ends here rather than reporting
        // to main.
        std::exit(1);
    }
    // Keeps the server's just-in-time compilation out of the timings taken on this connection.
    QSqlQuery(db).exec(S("SET jit = off"));
    // Silences notices such as the one DROP TABLE IF EXISTS gives when there is no table to drop.
    QSqlQuery(db).exec(S("SET client_min_messages = warning"));
    return db;
}

int lancamento(rh::Conexao &con, int remessa, int referencia, int n)
{
    // The same five codes appear again in the reference INSERT below. Change both together, or the
    // two sides insert different rows and the ratio means nothing.
    const int procs[] = {40304361, 40302040, 40301630, 40302733, 10101012};
    QList<int> procedimentos(std::begin(procs), std::end(procs));
    // N is an upper limit: with fewer active servants the list is shorter, and the report prints
    // the number really used.
    rh::pg::Resultado q = con.executa(S("SELECT CODUSUARIO FROM ZENT_VW_SERVIDORES WHERE SITUACAO = 'A' ORDER BY NOME "
                                "LIMIT CAST(:n AS integer)"),
                              {{S("n"), n}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // An interrupted run may have left the table behind.
    con.executaDireto(S("DROP TABLE IF EXISTS bench_ids"));
    con.executaDireto(S("CREATE TABLE bench_ids (CODUSUARIO integer)"));
    // The ids travel as one array parameter: 3 and 7 become "{3,7}", which unnest turns back into
    // two rows. The reference statements read their servants from this table.
    con.executa(S("INSERT INTO bench_ids SELECT unnest(CAST(:ids AS integer[]))"),
                {{S("ids"), S("{") + [&] {
                      QStringList t;
                      for (int i : ids)
                          t << QString::number(i);
                      return t.join(u',');
                  }() + S("}")}});
    // Empties a batch of its procedures and then of its servants. Whatever REMESSA and REFERENCIA
    // held before is lost, so both must be batches kept for measuring.
    auto limpa = [&](int r) {
        con.executa(S("DELETE FROM RECH_REMESSASPROCEDIMENTOS WHERE CODREMESSA = :r"), {{S("r"), r}});
        con.executa(S("DELETE FROM RECH_REMESSASSERVIDORES WHERE CODREMESSA = :r"), {{S("r"), r}});
    };
    QList<double> selNosso, selRef, procNosso, procRef;
    for (int vez = 0; vez < 3; ++vez) {
        // Both batches start empty in each of the three runs, and the deletes stay outside the
        // timings.
        limpa(remessa);
        limpa(referencia);
        QElapsedTimer t;
        t.start();
        rh::lancamento::selecionaServidores(con, remessa, ids);
        // Nanoseconds to milliseconds: 2,500,000 becomes 2.5. The timer is restarted after each
        // step, so each figure covers one step only.
        selNosso << t.nsecsElapsed() / 1e6;
        t.restart();
        // Relies on the servants enrolled just above, so the two calls must keep this order.
        rh::lancamento::acrescentaProcedimentos(con, remessa, procedimentos);
        procNosso << t.nsecsElapsed() / 1e6;
        t.restart();
        con.executa(S("INSERT INTO RECH_REMESSASSERVIDORES (CODREMESSA, CODUSUARIO) "
                      "SELECT CAST(:r AS integer), CODUSUARIO FROM bench_ids"),
                    {{S("r"), referencia}});
        selRef << t.nsecsElapsed() / 1e6;
        t.restart();
        // The cross join pairs each servant with each code: 200 servants give 1000 rows.
        con.executa(S("INSERT INTO RECH_REMESSASPROCEDIMENTOS (CODREMESSA, CODUSUARIO, CODPROCEDIMENTO) "
                      "SELECT CAST(:r AS integer), b.CODUSUARIO, p.p FROM bench_ids b "
                      "CROSS JOIN unnest(CAST(:p AS integer[])) AS p(p)"),
                    {{S("r"), referencia}, {S("p"), S("{40304361,40302040,40301630,40302733,10101012}")}});
        procRef << t.nsecsElapsed() / 1e6;
    }
    // Only the reference batch is emptied at the end; REMESSA keeps the rows of the last run.
    limpa(referencia);
    con.executaDireto(S("DROP TABLE bench_ids"));
    const double sn = mediana(selNosso), sr = mediana(selRef), pn = mediana(procNosso), pr = mediana(procRef);
    std::printf("enrolment of %lld servants (median of 3):\n", qlonglong(ids.size()));
    std::printf("  \"&Selecionar\" (one statement)   %9.1f ms\n", sn);
    std::printf("  plain INSERT ... SELECT          %9.1f ms\n", sr);
    // Time of the program's statement over that of the plain one: 30 ms against 20 ms prints 1.50.
    // A reference of zero prints 0.00 instead of dividing by it.
    std::printf("  ratio                            %9.2f   (goal <= 2)\n", sr > 0 ? sn / sr : 0.0);
    std::printf("  \"Acrescentar\" 5 procedures       %9.1f ms\n", pn);
    std::printf("  plain INSERT ... SELECT          %9.1f ms\n", pr);
    std::printf("  ratio                            %9.2f   (goal <= 2)\n", pr > 0 ? pn / pr : 0.0);
    return 0;
}

int arquivo(rh::Conexao &con, int remessa)
{
    rh::ArquivoRemessa escritor(con, {S("54321"), S("VLM"), S("PR")});
    // The directory and the files written into it are removed when the function returns, on the
    // error path too.
    QTemporaryDir dir;
    // The peak only ever grows, so the value before writing is kept to show how much the writer
    // added.
    const long antes = rh::bench::picoKb();
    QString copia = rh::ArquivoRemessa::sqlLinhas();
    // psql gets the statement as plain text with no bound parameters, so the batch number is
    // written into it.
    copia.replace(S(":CODREMESSA"), QString::number(remessa));
    // A psql backslash command ends at the end of its line, so the statement has to fit on one.
    copia.replace(u'\n', u' ');
    QList<double> nosso, ref;
    qint64 bytes = 0, bytesRef = 0;
    int servidores = 0, procedimentos = 0;
    for (int vez = 0; vez < 3; ++vez) {
        // gera is called below with counter 0, so the stored counter is put back to 0 before each
        // run; the previous run has moved it on.
        con.executa(S("UPDATE RECH_REMESSAS SET SEQ_ENVIO = 0 WHERE CODREMESSA = :r"), {{S("r"), remessa}});
        // Clears the files of the previous run, copy.txt included, before the timer starts.
        for (const QString &f : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(f));
        QElapsedTimer t;
        t.start();
        const auto r = escritor.gera(remessa, 0, QDate::currentDate(), dir.path());
        nosso << t.nsecsElapsed() / 1e6;
        // Summed afresh in each run; otherwise the report would show the bytes of three runs
        // together.
        bytes = 0;
        for (const QString &f : r.arquivos)
            bytes += QFileInfo(f).size();
        servidores = r.servidores;
        procedimentos = r.procedimentos;

        const QString saida = dir.filePath(S("copy.txt"));
        // Restarted before psql is launched, so the reference time includes its start and its
        // connection.
        t.restart();
        QProcess psql;
        // -X skips the user's psql start-up file, which could change the output or the timing. The
        // server comes from the PG* variables that the process inherits.
        psql.start(S("psql"), {S("-X"), S("-q"), S("-v"), S("ON_ERROR_STOP=1"), S("-c"),
                               S("\\copy (") + copia + S(") TO '") + saida + S("'")});
        // -1 waits without a limit; the default of 30 seconds could cut a large copy short.
        psql.waitForFinished(-1);
        ref << t.nsecsElapsed() / 1e6;
        // A failed copy would give a meaningless yardstick, so the benchmark stops without
        // printing a ratio.
        if (psql.exitCode() != 0) {
            std::fprintf(stderr, "psql: %s\n", psql.readAllStandardError().constData());
            return 1;
        }
        bytesRef = QFileInfo(saida).size();
    }
    const double n = mediana(nosso), r = mediana(ref);
    std::printf("remittance file: %d servants, %d procedures, %lld bytes (median of 3):\n", servidores, procedimentos,
                qlonglong(bytes));
    std::printf("  writer (COPY, counter, CR LF)    %9.1f ms\n", n);
    std::printf("  psql \\copy of the same join      %9.1f ms  (%lld bytes)\n", r, qlonglong(bytesRef));
    std::printf("  ratio                            %9.2f   (goal <= 1.5)\n", r > 0 ? n / r : 0.0);
    std::printf("  peak memory                      %9ld kB (before writing: %ld kB)\n", rh::bench::picoKb(), antes);
    return 0;
}

// The window's list: every row's cells asked for in order, as a grid scrolled to the
// end asks for them.
int grade(rh::Conexao &con, int remessa, bool paginada)
{
    // Memory is reported as a peak that never falls. Measuring both ways in one process would hide
    // the smaller one behind the larger, hence one way per call.
    const long antes = rh::bench::picoKb();
    QElapsedTimer t;
    t.start();
    qint64 linhas = 0, celulas = 0, caracteres = 0;
    double abertura = 0;
    // Takes the common model interface, so the paged list and the data set go through exactly the
    // same loop.
    auto percorre = [&](QAbstractItemModel &m) {
        linhas = m.rowCount();
        for (int r = 0; r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) {
                // Turning each cell into text forces its value to be fetched; the total also lets
                // the output of the two ways be compared.
                caracteres += m.index(r, c).data().toString().size();
                ++celulas;
            }
    };
    if (paginada) {
        rh::LinhasPaginadas l(con);
        l.setSql(rh::ArquivoRemessa::sqlLinhas());
        l.setParam(S("CODREMESSA"), remessa);
        // Thirteen columns, each used as both field and heading, so 1000 rows make 13,000 cells in
        // the paged list.
        QList<QPair<QString, QString>> colunas;
        for (const char *c : {"NUMMATRIC", "NOME", "CIDADE_UNIDADE", "CPF", "CODUSUARIO", "SEXO", "DTNASC",
                              "ESTADO_CIVIL", "PAIS", "ESTADONASC", "DTADMISSAO", "CODPROCEDIMENTO", "DESCRCARGO"})
            colunas << qMakePair(S(c), S(c));
        l.setColunas(colunas);
        l.open();
        // Taken before scrolling. The timer is not restarted, so the second time printed includes
        // the opening.
        abertura = t.nsecsElapsed() / 1e6;
        percorre(l);
        l.close();
    } else {
        // Same statement and parameter as the paged list, so only the way the rows are held
        // differs.
        rh::DataSet ds(con);
        ds.setSql(rh::ArquivoRemessa::sqlLinhas());
        ds.setParam(S("CODREMESSA"), remessa);
        ds.open();
        abertura = t.nsecsElapsed() / 1e6;
        percorre(ds);
        ds.close();
    }
    std::printf("window list of the batch, %s: %lld rows, %lld cells (%lld characters)\n",
                paginada ? "read a page at a time" : "held whole", linhas, celulas, caracteres);
    std::printf("  open %9.1f ms, open and scroll to the end %9.1f ms\n", abertura, t.nsecsElapsed() / 1e6);
    std::printf("  peak memory %9ld kB (%ld kB before opening, +%ld kB)\n", rh::bench::picoKb(), antes,
                rh::bench::picoKb() - antes);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    // Connects before the arguments are looked at, so the commands that only print a statement
    // need the server too.
    QSqlDatabase db = conecta();
    rh::Conexao con(db);
    try {
        // The count includes the program's name: 5 is the name, the command and its three numbers.
        if (a.size() == 5 && a.at(1) == QLatin1String("lancamento"))
            return lancamento(con, a.at(2).toInt(), a.at(3).toInt(), a.at(4).toInt());
        if (a.size() == 3 && a.at(1) == QLatin1String("arquivo"))
            return arquivo(con, a.at(2).toInt());
        // Any word other than "paginada" selects the list held whole.
        if (a.size() == 4 && a.at(1) == QLatin1String("grade"))
            return grade(con, a.at(2).toInt(), a.at(3) == QLatin1String("paginada"));
        // The statements the file writers run, for psql \copy as the yardstick.
        if (a.size() == 3 && a.at(1) == QLatin1String("sql-remessa")) {
            QString sql = rh::ArquivoRemessa::sqlLinhas();
            // Puts the argument in place of the parameter as text, since psql runs the printed
            // statement without bound values; replace edits the local copy.
            std::printf("%s\n", qPrintable(sql.replace(S(":CODREMESSA"), a.at(2))));
            return 0;
        }
        if (a.size() == 3 && a.at(1) == QLatin1String("sql-ponto")) {
            QString sql = rh::ArquivoPonto::sql();
            std::printf("%s\n", qPrintable(sql.replace(S(":CODUNIDADE"), a.at(2))));
            return 0;
        }
    } catch (const rh::DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    } catch (const rh::ErroRemessa &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.texto()));
        return 1;
    }
    // Reached by an unknown command or a wrong number of arguments; status 2 keeps wrong usage
    // apart from a failed run, which gives 1.
    std::fprintf(stderr, "uso: remessa_bench lancamento REMESSA REFERENCIA N | arquivo REMESSA | "
                         "grade REMESSA paginada|inteira | sql-remessa REMESSA | sql-ponto CODUNIDADE\n");
    return 2;
}
