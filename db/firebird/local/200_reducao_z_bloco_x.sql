-- Whether manual invoices may be typed in today: "S" from the Redução Z until the next
-- movement opening sets it back to "N".
ALTER TABLE ECF_CONFIGURACAO ADD NOTAMANUAL CHAR(1);

-- The accreditation of the program and the shop's certificate for the Bloco X files.
ALTER TABLE R01 ADD NUMEROCREDENCIAMENTO VARCHAR(10);
ALTER TABLE R01 ADD N_SERIE_CERTIFICADO VARCHAR(100);
ALTER TABLE R01 ADD SENHA_CERTIFICADO VARCHAR(100);
