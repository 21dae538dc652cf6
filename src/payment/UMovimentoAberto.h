#pragma once

#include <QDialog>

// The confirmation of the open cash movement at start-up. For now its least form:
// it confirms at once, as a terminal without operator login does (Confirma), and
// closes; the movement screens complete it.
class TFMovimentoAberto : public QDialog {
    Q_OBJECT
public:
    explicit TFMovimentoAberto(QWidget* Parent = nullptr);

    // The operator is logged: the sale screen's TELALOGIN 0, gOperadorLogado true,
    // its Timer3 and Timer4 running; gIdOperador, gIdCaixa and gIdMovimento from the
    // open movement (gMovimento). Closes answering OK.
    void Confirma();

protected:
    void showEvent(QShowEvent* Evento) override;
};
