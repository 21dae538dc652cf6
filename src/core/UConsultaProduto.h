#pragma once

#include <QSqlDatabase>
#include <QString>

// One product of the back-office table TBPRODUTO, with its approximate tax rates
// and whether it has batches in stock. Numbers are the columns' values.
struct TConsultaProduto {
    int ID = 0;
    QString GRUPO;
    QString CODIGO;
    QString DESCRICAO;
    QString CLASSIFICACAO;  // the NCM
    QString UNIDADE;
    double CUSTO = 0;
    double CUSTOMEDIO = 0;
    double VENDA = 0;
    double PROMOCAO = 0;
    double MINIMO = 0;
    double MAXIMO = 0;
    double COMISSAO = 0;
    QString CST;
    QString CFOPV;
    QString CFOPC;
    double ALIQUOTA = 0;
    double MVA = 0;
    double PIS = 0;
    double COFINS = 0;
    QString FOTO;
    double ESTOQUE = 0;
    QString ULTENTRADA;  // always empty
    QString ULTSAIDA;    // always empty
    QString LOCAL;
    double ICMS = 0;
    double IPI = 0;
    double SUBSTRIB = 0;
    QString TECF;
    QString IDRECEITA;
    QString MARCA;
    QString CODLOJA;  // the shop's internal code
    QString OBS;
    double MEDIO = 0;
    QString MODELO;
    QString CSTPIS;
    QString CSTCOFINS;
    QString CSTIPI;
    QString LOCALIZACAO;
    QString ANP;
    QString SUBGRUPO;
    QString EMBALAGEM;
    QString ORIGINAL;  // the manufacturer's code
    QString FABRICANTE;
    double PESO = 0;
    QString MOVESTOQUE;
    QString FRACIONA;
    double TRIBUTOS = 0;      // approximate federal tax rate of the NCM (TBIBPTAX.ALIQNAC)
    double TRIBESTADUAL = 0;  // approximate state tax rate of the NCM (TBIBPTAX.ESTADUAL)
    int EXCLU = 0;            // 1 for a deleted product
    bool GRADE = false;       // TBGRADE has a batch in stock of the code asked for
    double ATACADO = 0;
    QString CEST;
    double FCP = 0;
    QString ORIGEM;  // the goods' origin code, "0" when empty
    double PMC = 0;
};

// Reads into Produto the TBPRODUTO row whose CODIGO is Codigo (a code of more than
// 13 characters) or whose CODIGO or CODLOJA is Codigo (13 characters or fewer), on
// Conexao (invalid: FDataModule->ConexaoBalcao(), GUI thread only; a worker thread
// passes a connection of its own). No row: Produto becomes empty (CODIGO empty).
// GRADE is true when TBGRADE has a row of CODIGO Codigo itself with QTDE above 0.
// On any failure Produto stays as it was.
void ConsultaProduto(const QString& Codigo, TConsultaProduto& Produto, QSqlDatabase Conexao = QSqlDatabase());
