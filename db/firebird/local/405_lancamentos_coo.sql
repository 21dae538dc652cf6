-- Withdrawals and top-ups keep the COO and the printer serial of their receipt, the key
-- of their copy into the back office (empty for the opening fund, stored before its
-- receipt is printed).
ALTER TABLE ECF_SANGRIA ADD COO INTEGER;
ALTER TABLE ECF_SANGRIA ADD SERIE_ECF VARCHAR(20);
ALTER TABLE ECF_SUPRIMENTO ADD COO INTEGER;
ALTER TABLE ECF_SUPRIMENTO ADD SERIE_ECF VARCHAR(20);
