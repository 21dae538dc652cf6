#pragma once

// The texts of the PAF-ECF reports that the fiscal printer component prints as management
// reports: payment methods per day, issued DAVs, the program's identification and its
// configuration parameters. Each is a function of its data and, where the layout follows
// it, of the printer's line width Colunas, and answers the report's lines in the receipt
// tag language ("</linha_dupla>", "</linha_simples>", "<ce>", "<n>"), the legal wording
// exactly as the rules give it.
//
// Fields are padded with blanks (labels of the parameter report with dots) and cut when
// longer; centring puts half the free width, rounded down, on the left. Amounts have two
// decimals, ',' as decimal and '.' as thousands separator, computed on their decimal value.

#include <QString>
#include <QStringList>

class TZIVoECFFormasPagamento;
class TZIVoECFDAVs;
class TZIVoECFIdentificacaoPAF;
class TZIVoECFInfoPaf;

namespace ZIVoECFRelatoriosPAF {

// "MEIOS DE PAGAMENTO": the title block only when IndiceRelatorio is below 1, Titulo
// centred when not blank; the rows grouped by date, description and document type (case
// ignored) under a heading and a sub-total per accumulation date; then the "TOTAL GERAL"
// part with one line per description over the whole period and the "TOTAL". The input is
// not changed.
QStringList MeiosPagamento(const TZIVoECFFormasPagamento& FormasPagamento, const QString& Titulo,
                           int IndiceRelatorio, int Colunas);

// "DAV EMITIDOS": the title block only when IndiceRelatorio is below 1, Titulo centred
// when not blank; the DAVs in their list order (TZIVoECFDAVs::Ordenar, on a copy), two
// lines each, and the count.
QStringList DAVEmitidos(const TZIVoECFDAVs& DAVs, const QString& Titulo, int IndiceRelatorio, int Colunas);

// "IDENTIFICACAO DO PAF-ECF": the title block only when IndiceRelatorio is below 1; the
// technical report, the software house, the program, its other files and the list of
// authenticated files (names without folders), the ER version and the authorised printers.
// Every line is fixed: the text is the same for any width.
QStringList IdentificacaoPafECF(const TZIVoECFIdentificacaoPAF& Identificacao, int IndiceRelatorio);

// "PARÂMETROS DE CONFIGURAÇÃO", title block always: with VersaoER 201 or above only the
// profile line with the taxpayer's state, else the whole list of the program's
// characteristics and requirement answers (": S"/": N", the enumerations in words).
QStringList ParametrosConfiguracao(const TZIVoECFInfoPaf& InfoPaf, int VersaoER, int Colunas);
// The title block and the profile line.
QStringList ParametrosConfiguracao(const QString& PerfilRequisitos);

// The requirement version as a number: the digits of the text ("02.01" gives 201); 0
// without digits.
int NumeroVersaoER(const QString& VersaoER);

}  // namespace ZIVoECFRelatoriosPAF
