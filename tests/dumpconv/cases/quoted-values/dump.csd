[Configurations]
Standard=1
[Standard]
Output1="0103FFFF00000000"
Credit='05'
Bonus1lev="0"6"
[CHANNEL]
1=  "0A0B0C0D0E0F10111213141516171819"  
2="AB
[SETTINGS]
COUNTRY_CODE="IT"
