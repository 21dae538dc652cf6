#pragma once

#include "BancoTeste.h"
#include "ECFGravador.h"

#include <QStringList>
#include <QVariant>

// A test of the back-office documents on both engines: fresh local and back-office
// databases, a data module over them whose fiscal printer is the recording driver
// (NumECF "0012"), the load globals back at their start values.
class TesteBalcao : public TesteBanco {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts one row with bound values into the back-office database.
    void Insere(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores);
    // Runs the statement on the back-office database; fails the test when it fails.
    void Executa(const QString& Sql, const QVariantList& Valores = {});
    // The first row of the query, its columns joined by "|" (NULL "<null>", dates
    // "yyyy-mm-dd", decimals as the engine writes them); empty when no row.
    QString Linha(const QString& Sql);
    // A trigger that fails every update of Tabela whose new SITUACAO is 'E'.
    void FalhaAoEmitir(const QString& Tabela);
    // The recording driver of the data module's fiscal printer.
    TECFGravador& ECF();

private:
    TRegistroGravador FRegistro;
};

// MD5 of the text computed by md5sum (the text must be plain ASCII without "'").
QString Md5Externo(const QString& Texto);
