#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// "Confência": the tab check. The operator types the kind of account (Edit2: 1 MESA,
// 2 BALCAO, 3 CARTAO, 4 DELIVERY) and its number (Edit1); leaving the number lists the
// open account's items of company 1. F2 hands the account to the sale (the items
// through the data module's temporaria and the sale screen's btInserirItens, the
// amounts through gDescontoMesa and gAcrescimoMesa), F3 cancels the selected item
// after a manager login, Esc goes back to the sale screen. The till's own discount or
// surcharge on the account (Button5) is stored on it. Enter moves to the next control.
// Creating and closing it start the sale screen's Timer3.
class TFConfMesa : public QDialog {
    Q_OBJECT
public:
    explicit TFConfMesa(QWidget* Parent = nullptr);
    ~TFConfMesa() override;

    QLineEdit* Edit2;  // kind, one digit
    QLineEdit* Edit1;  // number
    QPushButton* Button1;  // "F1 - Conferencia": no action
    QPushButton* Button2;  // "F2 - Emitir Cupom"
    QPushButton* Button3;  // "F3 - Cancelar Item" (hidden)
    QPushButton* Button4;  // "ESC - Sair"
    QLineEdit* evalor;
    QLineEdit* eAcrescimo;
    QLineEdit* eDesconto;
    QLineEdit* eTotal;
    QTableView* Grid;
    QPushButton* Button5;  // "Acrescimo ou Desconto"
    QPushButton* bitBusca;
    // The items of the account found: CODIGO, PRODUTO, UND, QTDE, PRECO, TOTAL, CANCELADO,
    // ID_EMPRESA, TIPO_COMANDA, ID_COMANDA, REG, COMANDA_ANTERIOR; each cell shows its
    // formatted text and keeps the column's value under Qt::UserRole.
    QStandardItemModel* cdsComanda_Detalhe;

    enum { cCodigo, cProduto, cUnd, cQtde, cPreco, cTotal, cCancelado, cIdEmpresa, cTipoComanda, cIdComanda, cReg,
           cComandaAnterior, cColunas };

    void bitBuscaClick();
    void Button2Click();
    void Button3Click();
    void Button5Click();
    void Edit1Exit();
    // Stores the till's surcharge and discount (texts in the local number format) on the
    // account of kind Tipo and number ID, with HASH_INCREMENTO -1.
    void atualizaComanda(const QString& ID, const QString& Tipo, const QString& Acrescimo, const QString& Desconto);
    void FormataCampos();
    void AjustaColunas();

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void done(int Resultado) override;

private:
    QString CelulaAtual(int Coluna) const;
    // The TIPO_COMANDA word of the last search.
    QString FTipoComanda;
    bool FFechada = false;
};
