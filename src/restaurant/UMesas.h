#pragma once

#include "Currency.h"

#include <QDialog>
#include <QPixmap>
#include <QSet>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

// The restaurant's table map "Quellvar - Cotrole de Mesas": places for tables 1 to 80
// (picture ImageN, number LabelN, frame ShapeN, total box JvCalcEditN), each free,
// open (with its opening time as hint) or blocked, refreshed every third tick of
// Timer1 from the open order lines of the back office (TBCOMANDA_DETALHE on
// ConexaoBalcao). A click opens the order entry of the table, a right click selects it
// for the block/unblock popup, F11 opens any table by number, F8 lists the occupied
// tables. FrmMesas (Globais.h) points at it while it exists.
class TFrmMesas : public QDialog {
    Q_OBJECT
public:
    static constexpr int Lugares = 80;

    explicit TFrmMesas(QWidget* Parent = nullptr);
    ~TFrmMesas() override;

    // The company of the first TBEMPRESA row (all empty without one), read at creation.
    struct TEmpresaMesa {
        QString Razao, CNPJ, IE, Endereco, Bairro, Cidade, Estado, Cep, Logotipo;
    } Empresa;
    // Configuracao.ini [MESAS]: QTDE and COUVER, read at creation.
    int QtdeMesas = 80;
    Currency Couver;

    QLabel* Image[Lugares + 1] = {};
    QLabel* Label[Lugares + 1] = {};
    QFrame* Shape[Lugares + 1] = {};
    QLineEdit* JvCalcEdit[Lugares + 1] = {};
    QLabel* Panel1;
    QLabel* Panel2;
    QCheckBox* CheckBox1;
    QTimer* Timer1;
    QMenu* PopupMenu1;
    // Pictures of a free, an open and a blocked table.
    QPixmap ImageP100, ImageP101, ImageP102;

    // Keeps the computer's name, reads the back-office settings, disables every place
    // while tables of an earlier day are open, starts Timer1.
    void FormActivate();
    void Timer1Timer();
    void CheckBox1Click();
    void BloquearMesa1Click();
    void DesbloquearMesa1Click();
    // A click on picture N; a mouse button pressed on it.
    void ImagemClick(int N);
    void ImagemMouseDown(int N, Qt::MouseButton Botao);

    void AtualizaMapaMesas();
    void DesabilitaMesas();
    // Opens the order screen of table Mesa; a table another till is charging is not
    // opened, the till that charges it is named.
    void MostraMesa(int Mesa);
    // gMesaAtual := the trailing digits of the picture's name.
    void ItemClick(const QString& NomeImagem);
    void ZeraMesa(int ID);
    void Preenc(int ID, const QString& Hora, Currency VL);
    void ColocaTag(int ID, const QString& Hora);
    void DesabilitaMesa(int ID);
    Currency RetornaValorMesa(int ID) const;
    static bool RetornaControle(int ID);
    QString RetornaHora(int ID) const;
    void FechaMesaSM(int ID);
    void GravaValor(int ID, Currency VL);
    // The tables cleared at the end of a refresh (cdsZera).
    const QSet<int>& cdsZera() const { return FZera; }

protected:
    void showEvent(QShowEvent* Evento) override;
    void keyPressEvent(QKeyEvent* Evento) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;
    void done(int Resultado) override;

private:
    void PegaEmpresa();
    void PedidosAntigo();
    void LerIni();
    void AjustaGenerator();
    void Bloqueia(const QString& Pergunta, const QString& Valor);
    static bool TemLugar(int ID) { return ID >= 1 && ID <= Lugares; }

    Currency FValor[Lugares + 1];
    QSet<int> FZera;
    int FTique = 0;
    // Name of the picture the popup was opened on (empty over the background).
    QString FImagemPopup;
    bool FFechada = false;
};
