#pragma once
// The program's preview of every report, whatever its length. It draws only the
// pages in sight, from the packed document, as the user scrolls (Qt's print
// preview draws every page when it opens, which for a list of a hundred thousand
// servants takes longer and more memory than laying the list out): it opens at
// once on page 1 at 100 %, with page navigation, zoom, "Imprimir..." and
// "Salvar PDF...".
#include "platform/report/rendered.h"

#include <QDialog>

#include <functional>

#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;

namespace rh::report {

class PaginasVisiveis;

class Visualizador : public QDialog
{
    Q_OBJECT
public:
    Visualizador(const RenderedDocument &doc, const QString &titulo, QWidget *parent = nullptr);
    ~Visualizador() override;

    // Pages are 1-based as the user counts them.
    int paginaAtual() const;
    void vaiParaPagina(int pagina);
    double zoom() const;
    void defineZoom(double fator);
    // Pages drawn so far (each one only when in sight).
    int paginasDesenhadas() const;
    // Printing through the printer dialog.
    void imprime();
    // "Salvar PDF...": asks for the file, then writes the document to it.
    void salvaPdfClick();
    // Writes the document as a PDF file readable by its owner only; the error text
    // (naming the file) when it could not be written.
    QString salvaPdf(const QString &caminho) const;
    // Asks for the PDF file to write, given the name proposed (a file dialog by
    // default); an empty answer writes nothing.
    std::function<QString(const QString &proposto)> escolheArquivoPdf;
    // Tells the user of a failure (a message box by default).
    std::function<void(const QString &texto)> avisa;

private:
    void atualizaNavegacao();

    RenderedDocument m_doc;
    PaginasVisiveis *m_paginas = nullptr;
    QSpinBox *m_pagina = nullptr;
    QLabel *m_total = nullptr;
    QComboBox *m_zoom = nullptr;
};


} // namespace rh::report
