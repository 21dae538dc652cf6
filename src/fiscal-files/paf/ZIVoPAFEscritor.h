#pragma once

#include "ZIVoPAFRegistros.h"
#include "ZIVoTXTClass.h"

#include <initializer_list>
#include <vector>

// Base of the PAF-ECF record writers (TPAF_A, TPAF_E, TPAF_P, TPAF_U and the other
// letters): fixed-width lines (empty delimiter) built from the field notation of the
// layouts, the common header and totals records with their content checks, and
// LimpaRegistros, which the file component calls after every save.
class TZIVoPAFEscritor : public TZIVoTXTClass {
public:
    // Frees the records and creates them anew: empty lists, empty header, totals 0.
    virtual void LimpaRegistros() = 0;
    // The totals the detail methods count into (TOT_REG of the totals records), so that
    // a save that fails can put them back before it is tried again.
    virtual std::vector<int*> Contadores() { return {}; }

protected:
    // The field notation of the layouts, each the result of a fill routine:
    // L: the literal record type ("U1").
    QString L(const QString& Tipo) { return LFill(Tipo); }
    // A n: text left-aligned, filled with blanks to n, cut to its first n characters.
    QString A(const QString& Valor, int Tamanho) { return RFill(Valor, Tamanho, u' '); }
    // A n ?: as A n, but when Valido is false filled with '?' and every blank made '?'.
    QString A(const QString& Valor, int Tamanho, bool Valido);
    // Z n: text right-aligned, filled with '0' to n, cut to its first n characters.
    QString Z(const QString& Valor, int Tamanho) { return LFill(Valor, Tamanho, false, u'0'); }
    // N n: integer right-aligned, filled with '0' to n.
    QString N(qint64 Valor, int Tamanho) { return LFill(Valor, Tamanho, false, u'0'); }
    // N n,d: amount rounded to d decimals, written with d implied decimals, filled with '0' to n.
    QString N(Currency Valor, int Tamanho, int Decimais) { return LFill(Valor, Tamanho, Decimais, false, u'0', QString()); }
    // D8, T6, DT14: "yyyymmdd", "hhmmss", "yyyymmddhhmmss"; no date writes nothing.
    QString D8(const QDateTime& Valor) { return LFill(Valor, QStringLiteral("yyyymmdd"), true); }
    QString T6(const QDateTime& Valor) { return LFill(Valor, QStringLiteral("hhmmss"), true); }
    QString DT14(const QDateTime& Valor) { return LFill(Valor, QStringLiteral("yyyymmddhhmmss"), true); }

    // A piece of a sort key: Texto filled with blanks on the right up to at least
    // Tamanho characters, never cut.
    static QString ChaveTexto(const QString& Texto, int Tamanho);
    // A piece of a sort key: Valor with at least Digitos digits, zero-filled after the
    // sign ("%.nd"), never cut.
    static QString ChaveDigitos(qint64 Valor, int Digitos);
    // A sort key that orders whole numbers by value (negative ones first).
    static QString ChaveNumero(qint64 Valor);

    // The fiscal printer of a record: NUM_FAB (A 20), MF_ADICIONAL (A 1), TIPO_ECF (A 7),
    // MARCA_ECF (A 20), MODELO_ECF (A 20 ?, marked when Valido is false).
    QString CamposImpressora(const QString& NUM_FAB, const QString& MF_ADICIONAL, const QString& TIPO_ECF,
                             const QString& MARCA_ECF, const QString& MODELO_ECF, bool Valido);

    // Adds the line made of Campos in layout order.
    int Linha(std::initializer_list<QString> Campos);

    // The header layout: Tipo (L), CNPJ (Z 14), IE (A 14), IM (A 14), RAZAOSOCIAL (A 50,
    // '?' when InclusaoExclusao). Extended headers (E1) add their fields after it.
    QString CamposCabecalho(const QString& Tipo, const TRegistroX1& Cabecalho);
    // Reports through Check "(<Registro>) <Titulo>: O CNPJ \"<CNPJ>\" digitado é inválido!"
    // when CheckCNPJ refuses the header's CNPJ (an empty one passes).
    void ChecaCNPJ(const QString& Registro, const QString& Titulo, const TRegistroX1& Cabecalho);
    // ChecaCNPJ, then reports "(<Registro>) <Titulo>: A Inscrição Estadual \"<IE>\" digitada
    // é inválida!" when CheckIE refuses the header's IE for its UF.
    void ChecaCabecalho(const QString& Registro, const QString& Titulo, const TRegistroX1& Cabecalho);
    // The header record Tipo ("P1") with both checks under "ESTABELECIMENTO".
    void EscreveCabecalho(const QString& Tipo, const TRegistroX1& Cabecalho);
    // The totals record Tipo ("P9"): Tipo (L), the header's CNPJ (Z 14) and IE (A 14),
    // TOT_REG (N 6), with both checks under "TOTALIZAÇÃO".
    void EscreveTotais(const QString& Tipo, const TRegistroX1& Cabecalho, const TRegistroX9& Totais);
};
