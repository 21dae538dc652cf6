#pragma once

#include "BancoTeste.h"

#include <QStringList>
#include <QVariant>

// A test of the terminal's configuration on both engines: a fresh local database
// with the starter rows, a data module over it (BancoPAF of the engine, company
// 1), the configuration globals back at their start values.
class TesteTerminal : public TesteBanco {
protected:
    void SetUp() override;
    void TearDown() override;
    bool ComCarga() const override { return true; }

    // Runs the statement on the local database; fails the test when it fails.
    void Executa(const QString& Sql);
    // Inserts one row with bound values.
    void Insere(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores);
    // The same on the back-office database.
    void InsereBalcao(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores);
    // Runs the statement with bound values on the back-office database; fails the test when it fails.
    void ExecutaBalcao(const QString& Sql, const QVariantList& Valores = {});
    // The first column of the first row of the query (invalid when no row).
    QVariant Valor(const QString& Sql);
    // The rows of the query, each as its columns joined by "|" (NULL as "<null>",
    // dates "yyyy-mm-dd", texts without the blank padding of CHAR columns).
    QStringList Linhas(const QString& Sql);
};
