#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QVBoxLayout;

// What the two merge screens share: a borderless window 700 pixels wide with its
// background picture and icon, the grid of pending documents (first column the mark
// "X") over the grid of the current document's items, and the buttons "&Confirma (F12)"
// and "Ca&ncela (ESC)". Space on the upper grid toggles the mark (Marca), F12 anywhere
// confirms (Confirma), Esc closes.
class TMesclaTela : public QDialog {
public:
    QTableView* GradeMestre;
    QTableView* GradeDetalhe;
    // Each master row keeps the document's ID under Qt::UserRole of its first cell.
    QStandardItemModel* CDSMestre;
    QStandardItemModel* CDSDetalhe;
    QPushButton* btnConfirma;
    QPushButton* btnCancela;

    // The ID of the master row (0 when none) and whether it is marked.
    int IdMestre(int Linha) const;
    bool Marcado(int Linha) const;
    // Toggles the mark of the current master row.
    virtual void Marca();
    virtual void Confirma() = 0;

protected:
    TMesclaTela(QWidget* Parent, const QString& Nome, const QString& Titulo, int Altura, const char* Fundo,
                const char* Icone);
    // The layout where a screen adds its own fields, above the buttons.
    QVBoxLayout* Corpo;
    // Fills the detail grid for the master row (called when the current row changes).
    virtual void MostraDetalhe(int Linha) = 0;
    // Starts on the first row once the master grid is filled.
    void Inicia();
    // The first row made current again (the master grid read again).
    void PrimeiraLinha();
    // A grid cell with Texto; a number formatted by Mascara, right-aligned.
    static QStandardItem* Celula(const QString& Texto, Qt::Alignment Alinhamento = Qt::AlignLeft | Qt::AlignVCenter);
    static QStandardItem* Numerica(const QString& Mascara, double Valor);
    // Shows Texto on the sale screen's message label, when there is one.
    static void MensagemCaixa(const QString& Texto);
    // The sale screen's message while a merge runs: Texto shown, and the message it
    // replaced shown again when it goes without Conclui (a merge refused or failed
    // leaves no "Aguarde" behind).
    class TAvisoDeMescla {
    public:
        explicit TAvisoDeMescla(const QString& Texto);
        ~TAvisoDeMescla();
        TAvisoDeMescla(const TAvisoDeMescla&) = delete;
        TAvisoDeMescla& operator=(const TAvisoDeMescla&) = delete;
        void Conclui() { FConcluido = true; }

    private:
        QString FAnterior;
        bool FConcluido = false;
    };

    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void showEvent(QShowEvent* Evento) override;
};
