#pragma once

// The records of the Ato COTEPE/ICMS 17/04 layout that the RFD daily file and a printer's
// fiscal-memory and detail-memory files are made of. Fields are fixed-width: texts filled
// with blanks on the right and cut, numbers filled with zeros on the left, money as cents
// (the value times 100, a half to the even neighbour). A record's line is its name
// ("E01" ...) followed by its fields; the lines of one printer's documents (E12 to E21)
// carry the printer's prefix before their own fields.

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class TIniFile;

namespace Cotepe1704 {

QString Texto(const QString& Valor, int Largura);
QString Numero(qint64 Valor, int Largura);
// The value scaled by 10 to the power of Decimais (at most 4), a half to the even neighbour.
qint64 Escalado(double Valor, int Decimais);
QString Dinheiro(double Valor, int Largura);
// 3 when the value's shortest text has more than two decimals, else 2.
int CasasDecimais(double Valor);
// "yyyymmddhhnnss".
QString DataHora(const QDateTime& Valor);

// The printer as its records name it.
struct TIdentificacao {
    QString NumSerie;  // trimmed
    QString Marca;
    QString Modelo;
    int Usuario = 0;  // the shop's user number on the printer

    QString Serie() const;  // 20
    // The serial number's last character when it is a letter (A to Z, either case), else a blank.
    QChar Letra() const;
    QString CampoModelo() const;  // 20
    // Serial, letter, model and user (43).
    QString Prefixo() const;
    // The prefix with every blank of its model field as "?": a line whose check failed.
    QString PrefixoMarcado() const;
};

// The shop as the printer's user (record E02).
struct TContribuinte {
    QString CNPJ;  // digits
    QString IE;    // digits
    QString RazaoSocial;
    QString Endereco;
    QDateTime DataHoraCadastro;  // invalid: not known
    int CROCadastro = 0;
};

// The file's printer and the range it covers: CRZ and movement days, first and last.
QString RegistroE01(const TIdentificacao& Id, const QString& Versao, const QDateTime& DataHoraSB, int NumECF,
                    const QString& CNPJ, const QString& CRZInicial, const QString& CRZFinal, const QString& DiaInicial,
                    const QString& DiaFinal, const QString& AtoCotepe);
QString RegistroE02(const TIdentificacao& Id, const TContribuinte& Contribuinte, double GrandeTotal);
// The E12 of a Redução Z whose data are Z (the printer's text of the Z data read as INI:
// [ECF] NumCOO and NumCRO, [Totalizadores], [OutrasICMS], [Aliquotas]), numbered CRZ
// (6) of the movement day Dia ("yyyymmdd") and made at Emissao (14), then its E13
// totalisers sorted as text ignoring case (the rates' lines first, then AT, Can-T, DT,
// F1, I1, N1 and OPNF).
QStringList RegistrosReducaoZ(const QString& Prefixo, const QString& CRZ, const QString& Dia, const QString& Emissao,
                              const TIniFile& Z);

// The bodies of the document records, without their record name and prefix.
// A coupon (145).
QString CorpoE14(int CCF, int COO, const QDate& Emissao, double SubTotal, double Desconto, QChar TipoDesconto,
                 double Acrescimo, QChar TipoAcrescimo, double TotalLiquido, QChar Cancelado, QChar OrdemDA,
                 const QString& NomeConsumidor, const QString& DoctoConsumidor);
// An item of a coupon (221): its total is Qtd × ValorUnitario − Desconto + Acrescimo,
// rounded to cents when Arredonda, else truncated after a rounding to 9 decimals.
QString CorpoE15(int COO, int CCF, int Item, const QString& Codigo, const QString& Descricao, double Qtd,
                 const QString& Unidade, double ValorUnitario, double Desconto, double Acrescimo,
                 const QString& Totalizador, QChar Cancelado, bool Arredonda);
// A non-fiscal document (44): GRG, CDC and CRZ 0 where the kind has none.
QString CorpoE16(qint64 COO, qint64 GNF, qint64 GRG, qint64 CDC, qint64 CRZ, const QString& Denominacao,
                 const QDateTime& DataHora);
// A payment (60).
QString CorpoE21(int COO, int CCF, int GNF, const QString& Descricao, double Valor);

}  // namespace Cotepe1704
