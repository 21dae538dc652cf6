/*
 * Moves data through a folder chosen by the operator, in the direction given by Rotina. showEvent
 * dresses the screen for that direction, and btnPastaClick stores the chosen folder in editPath
 * and starts the transfer at once, with no further confirmation. Importa and Exporta take the
 * folder from editPath, so it has to be set before they are called.
 */
#include "UPenDrive.h"

#include "Caminhos.h"
#include "Dialogs.h"
#include "JanelaVenda.h"
#include "UCargaPDV.h"
#include "EntradaQt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

namespace {
// Loads the picture at the path (relative to the working folder) when it exists.
void CarregaImagem(QLabel* Alvo, const QString& Caminho)
{
    const QString arquivo = CaminhoLocal(Caminho);
    // Without the file the label stays as it was, so a missing picture never stops the screen from
    // opening.
    if (QFileInfo::exists(arquivo))
        Alvo->setPixmap(QPixmap(arquivo));
}
}  // namespace

TFPenDrive::TFPenDrive(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("FPenDrive"));
    setWindowTitle(QStringLiteral("Transferência de Dados via Pen-Drive"));
    setFixedSize(520, 260);
    imgFundo = new QLabel(this);
    imgFundo->setObjectName(QStringLiteral("imgFundo"));
    imgFundo->setGeometry(0, 0, 520, 260);
    CarregaImagem(imgFundo, QStringLiteral("imgLayout\\Telas\\paf\\internas\\UPenDrive.jpg"));
    imgIcone = new QLabel(this);
    imgIcone->setObjectName(QStringLiteral("imgIcone"));
    imgIcone->setGeometry(20, 20, 64, 64);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setGeometry(100, 30, 400, 30);
    lblPrompt = new QLabel(QStringLiteral("Selecione o Pen-Drive"), this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setGeometry(20, 110, 400, 24);
    editPath = new QLineEdit(this);
    editPath->setObjectName(QStringLiteral("editPath"));
    editPath->setGeometry(20, 140, 420, 28);
    // The path comes only from the folder dialog; typing one would not start a transfer anyway, as
    // that happens in btnPastaClick.
    editPath->setReadOnly(true);
    btnPasta = new QPushButton(QStringLiteral(". . ."), this);
    btnPasta->setObjectName(QStringLiteral("btnPasta"));
    btnPasta->setGeometry(450, 140, 50, 28);
    imgCancela = new QPushButton(this);
    imgCancela->setObjectName(QStringLiteral("imgCancela"));
    imgCancela->setGeometry(400, 200, 100, 40);
    const QString cancela = CaminhoLocal(QStringLiteral("imgLayout\\Telas\\icons\\Esc_cancela.png"));
    // The button needs either the icon or the text, or it would appear blank.
    if (QFileInfo::exists(cancela))
        imgCancela->setIcon(QIcon(cancela));
    else
        imgCancela->setText(QStringLiteral("Cancela (ESC)"));
    Liga(btnPasta, &QPushButton::clicked, this, &TFPenDrive::btnPastaClick);
    Liga(imgCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// Rotina is read here and not in the constructor, because the caller sets it between the two. Any
// value other than "IMPORTA" gets the export title and icon. The handler around the whole body
// keeps exceptions from escaping into Qt's event loop.
void TFPenDrive::showEvent(QShowEvent* Evento)
try {
    QDialog::showEvent(Evento);
    JanelaVenda::AplicaCorJanelasInternas(*this);
    const bool importa = Rotina == QLatin1String("IMPORTA");
    CarregaImagem(imgIcone, importa ? QStringLiteral("imgLayout\\Telas\\icons\\iconImporta.png")
                                    : QStringLiteral("imgLayout\\Telas\\icons\\iconExporta.png"));
    lblTitulo->setText(importa ? QStringLiteral("Rotina de importação de dados do Pen-Drive")
                               : QStringLiteral("Rotina de exportação de dados para Pen-Drive"));
    // Each showing starts without a folder, so the one used last time is not offered again.
    editPath->clear();
} catch (...) {
    FalhaNaEntrada();
}

void TFPenDrive::btnPastaClick()
{
    // Goes in as the current path and comes back as the chosen one; a cancelled dialog leaves
    // editPath untouched and transfers nothing.
    QString pasta = editPath->text();
    if (!Dialogs::EscolhePasta(QStringLiteral("Selecione o Pen-Drive"), pasta))
        return;
    editPath->setText(pasta.trimmed());
    // Both values are tested by name, so with any other Rotina the folder is shown but nothing is
    // transferred.
    if (Rotina == QLatin1String("IMPORTA"))
        Importa();
    else if (Rotina == QLatin1String("EXPORTA"))
        Exporta();
}

void TFPenDrive::Importa()
{
    const QString pasta = editPath->text();
    // A folder without the load file ends the import silently.
    if (!QFileInfo::exists(pasta + QStringLiteral("/carga.txt")))
        return;
    // The type and the folder must be set before the form is run, since it works from them.
    TFCargaPDV carga(this);
    carga.Tipo = 4;
    carga.PastaPenDrive = pasta;
    Dialogs::Executa(carga);
}

void TFPenDrive::Exporta()
{
    const QString pasta = editPath->text();
    if (!QFileInfo(pasta).isDir())
        return;
    // The folder name is appended directly, so PastaPrograma() has to end with a separator.
    const QString script = PastaPrograma() + QStringLiteral("Script");
    const QFileInfoList arquivos = QDir(script).entryInfoList(QDir::Files);
    for (const QFileInfo& f : arquivos) {
        const QString nome = f.fileName();
        // Case is ignored throughout: "C0105.TXT" is copied and "vendas.txt" is not. "carga.txt"
        // also starts with C and ends in .txt, so it needs its own exclusion; it is the file
        // Importa looks for, not one to export.
        if (!nome.startsWith(u'C', Qt::CaseInsensitive) || !nome.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) ||
            nome.compare(QLatin1String("carga.txt"), Qt::CaseInsensitive) == 0)
            continue;
        const QString destino = pasta + u'/' + nome;
        // QFile::copy does not overwrite, so a file left by an earlier export has to be removed
        // first.
        if (QFileInfo::exists(destino))
            QFile::remove(destino);
        QFile::copy(f.filePath(), destino);
    }
    Dialogs::Informacao(QStringLiteral("Arquivos copiados para o Pen-Drive"));
}
