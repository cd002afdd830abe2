<?xml version="1.0" encoding="UTF-8"?>
<!-- The demonstration order as a page: what the tour renders, prints and mails. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/order">
    <html>
      <body style="font-family: sans-serif">
        <h1>Purchase order <xsl:value-of select="@number"/></h1>
        <p>Supplier: <xsl:value-of select="supplier"/></p>
        <p>Total: <xsl:value-of select="total"/><xsl:text> </xsl:text><xsl:value-of select="total/@currency"/></p>
        <p>Status: <xsl:value-of select="status"/></p>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
