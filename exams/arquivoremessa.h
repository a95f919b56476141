#pragma once
// The remittance file of an exam batch for the health operator: header, one
// servant record and its procedure records per servant, trailer; split into
// further files at a size limit; each file numbered by the batch's send counter.
//
// Used by the window that writes the file and by `rhdesk-batch remessa`, so both
// make the same checks, the same names and the same counter update. A run either
// leaves every file written and the counter raised, or no file and the counter
// as it was.
#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace rh {

class Conexao;

// The institution at the operator (installation settings).
struct ConfiguracaoGeap
{
    QString codInstituicao; // five digits
    QString sigla;          // letters only, part of the file name
    QString uf;             // two letters
    static ConfiguracaoGeap daConfiguracao();
    // Why these settings cannot be written into a file; empty when they can.
    QString problema() const;
};

// A refusal before anything is written, or a failed run (nothing stays written).
class ErroRemessa : public std::runtime_error
{
public:
    enum class Tipo {
        Aviso,    // warning box
        Mensagem, // plain message
        Falha,    // the run failed: "Não foi possível salvar!" with the text
    };
    ErroRemessa(Tipo tipo, const QString &texto)
        : std::runtime_error(texto.toStdString()), m_tipo(tipo), m_texto(texto)
    {
    }
    Tipo tipo() const { return m_tipo; }
    QString texto() const { return m_texto; }

private:
    Tipo m_tipo;
    QString m_texto;
};

class ArquivoRemessa
{
public:
    static constexpr qint64 LIMITE_PADRAO = 20971500;
    static constexpr int LARGURA = 205;

    ArquivoRemessa(Conexao &con, ConfiguracaoGeap cfg);
    void setLimiteBytes(qint64 limite) { m_limite = limite; }
    qint64 limiteBytes() const { return m_limite; }
    const ConfiguracaoGeap &configuracao() const { return m_cfg; }

    // The rows of a batch as the file writes them and the window lists them
    // (parameter :CODREMESSA): procedures of the servants enrolled in the batch.
    static QString sqlLinhas();
    // Where the file `caminho` is written until the run is complete.
    static QString nomeParcial(const QString &caminho);

    // Counter now stored for the batch (empty counts as 0). Throws "Informe a remessa!"
    // when the batch does not exist.
    int contador(int codRemessa);
    // The server's current date (for the year and month of the name).
    QDate dataServidor();
    // Name of the file numbered `numero` (the counter plus one).
    QString nomeArquivo(const QDate &dataServidor, int numero) const;

    // The checks made before writing, in order: folder, rows, settings, numbers
    // too long for their fields. Throws ErroRemessa. `semProcedimento` gets
    // servidoresSemProcedimento(), read in the same flight.
    void verifica(int codRemessa, const QString &pasta, QStringList *semProcedimento = nullptr);
    // Enrolled servants of the batch who have no procedure ("matrícula - nome").
    QStringList servidoresSemProcedimento(int codRemessa);

    struct Verificacao
    {
        int contador = 0;     // as contador()
        QDate dataServidor;   // as dataServidor()
        QStringList semProcedimento;
    };
    // contador(), dataServidor(), verifica() and servidoresSemProcedimento() with one wait
    // for the server: "Informe a remessa!" first, then the refusals of verifica() but the
    // numbers too long for their fields, which gera() finds in its own pass over the rows
    // (a failed run, with the same list; nothing is left written).
    Verificacao verificaTudo(int codRemessa, const QString &pasta);

    struct Resultado
    {
        QStringList arquivos;  // full paths, in order
        int servidores = 0;
        int procedimentos = 0;
        int ultimoNumero = 0;  // counter as stored by the run
    };
    // Writes the batch's files into `pasta`. `lido` is the counter from which the
    // first name was computed: when another connection has changed it since, the
    // run is refused. Throws ErroRemessa (Falha) and leaves nothing behind.
    Resultado gera(int codRemessa, int lido, const QDate &dataServidor, const QString &pasta);

private:
    Verificacao verificaEm(int codRemessa, const QString &pasta, bool comContador, bool numeros);

    Conexao &m_con;
    ConfiguracaoGeap m_cfg;
    qint64 m_limite = LIMITE_PADRAO;
};

} // namespace rh
