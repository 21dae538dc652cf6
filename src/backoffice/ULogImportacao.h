#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;

// The import log screen: the rows of LOG_IMPORTACAO, removed one by one or all at
// once. Closed with an empty list, it hides the sale screen's indicator.
class TFLogImportacao : public QDialog {
    Q_OBJECT
public:
    explicit TFLogImportacao(QWidget* Parent = nullptr);

    QTableWidget* GridLog;  // "Data", "Log do Erro" (the ID kept in the first cell's data)
    QPushButton* btnRemoverAtual;
    QPushButton* btnRemoverTodos;
    QPushButton* botaoConfirma;
    QPushButton* botaoCancela;

    // Reads the rows of the log again.
    void AbreLog();
    void btnRemoverAtualClick();
    void btnRemoverTodosClick();

    void done(int Resultado) override;

protected:
    void keyPressEvent(QKeyEvent* Evento) override;
};
