#pragma once

#include "BalcaoTeste.h"
#include "CaixaTeste.h"
#include "Globais.h"

#include <QStringList>

// Coupons issued without an operator on the virtual printer (serial ZV0000000000001,
// the one the till accepted), with an open movement and products 10 ("REFRIGERANTE",
// 5.00) and 11 ("PASTEL", 7.50) at the 18 % rate.
// The printer's commands are recorded; AbreCupom fails at the FalhaNaAbertura-th
// coupon (0: never).
class TesteLote : public TesteCaixa {
protected:
    void SetUp() override;
    void TearDown() override;

    // Inserts into the back-office database.
    void InsereBalcao(const QString& Tabela, const QStringList& Colunas, const QVariantList& Valores);
    QStringList LinhasBalcao(const QString& Sql) { return Linhas(Sql, ConexaoBalcao); }

    int Movimento = 0;
    int FalhaNaAbertura = 0;
    int Aberturas = 0;
    // "item|code|description|rate|quantity|price" of each sold item.
    QStringList Itens;
    QStringList Subtotais;
    // "code|value" of each payment.
    QStringList Pagamentos;
    // The observation given to each close, and the receipt programmes of its footer
    // ("CupomMania|ParaibaLegal" as 0/1).
    QStringList Fechamentos;
    QStringList Programas;
    int Cancelamentos = 0;
};
