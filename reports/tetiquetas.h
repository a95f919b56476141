#pragma once
// The label windows of "20) Etiquetas", all on the report-form base: name
// labels, folder labels, mailing labels and hanging-folder tab labels.
#include "framework/relatorio/tmasterrelatorio.h"
#include "reports/etiquetas.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace rh {

// "ETIQUETAS COM NOME DOS SERVIDORES": ten rows of two on Letter paper.
class TFormEtqNomeServidores : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormEtqNomeServidores(QWidget *parent = nullptr);
};

// "ETIQUETAS PARA PASTAS COM NOME DOS SERVIDORES": nine rows of four on Letter paper.
class TFormEtiquetaPasta : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormEtiquetaPasta(QWidget *parent = nullptr);
};

// "ETIQUETAS PARA MALA DIRETA": address labels on one of three sheet formats,
// optionally for the servants born in a range of months.
class TFormEtqMalaDireta : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFormEtqMalaDireta(QWidget *parent = nullptr);

    QGroupBox *gbMesNascimento;
    QSpinBox *edMesInicial;
    QSpinBox *edMesFinal;
    QGroupBox *rgTipoEtiqueta;
    QButtonGroup *bgTipoEtiqueta;
    QList<QRadioButton *> rbTipos; // in the order of etiquetas::FormatoEndereco

    etiquetas::FormatoEndereco formatoEscolhido() const;
    // The birth-month condition of the current choice (empty: every month).
    QString condicaoMes() const;
    void BtnImprimirClick(bool exportar) override;
};

// "Imprime Etiqueta Pendular": tab labels of hanging folders, 32 to an A4 page.
class TFrmRelEtqPendular : public TMasterRelatorio
{
    Q_OBJECT
public:
    explicit TFrmRelEtqPendular(QWidget *parent = nullptr);

    // The situations offered in place of the categories, in order.
    static QStringList situacoes();
    // Condition of a situation of that list (empty for the first, every situation).
    static QString condicaoSituacao(const QString &situacao);

    QComboBox *cbSituacaoEtiqueta;
    QGroupBox *gbFormulario;
    QRadioButton *rbTelos;
    QRadioButton *rbOutro;
    QLineEdit *edLinha1;
    QLineEdit *edLinha2;
    QLineEdit *edLinha3;
    QLineEdit *edEsquerda;
    QLineEdit *edMargemSuperior;

    // Fills the five edits with the values of a sheet type.
    void preencheTipo(const etiquetas::ConfigPendular &c);
    void BtnImprimirClick(bool exportar) override;

protected:
    // Checks the five edits, in the order the messages are given.
    bool antesDeImprimir() override;

private:
    etiquetas::ConfigPendular m_config;
};

} // namespace rh
